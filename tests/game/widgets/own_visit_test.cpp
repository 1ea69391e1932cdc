// A node whose class has a visit of its own must say so (setHasOwnVisit): otherwise a parent
// draws it in its own loop, as a leaf with the usual visit, and that visit is never called. The
// list here is every such class in the sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/scene.h"
#include "engine/text_field.h"
#include "engine_fixture.h"
#include "widgets/TestLayerMask.h"

namespace {

using OwnVisitTest = eng::test::EngineTest;

const std::set<std::string> kOwnVisits = {"FadeTransition", "TextField", "TestLayerMask"};

TEST_F(OwnVisitTest, EveryClassThatOverridesVisitSaysSo) {
    namespace fs = std::filesystem;
    // Definitions name the class; declarations with override count those defined in a header.
    const std::regex definition(R"((\w+)::visit\s*\(\s*(eng::)?RenderContext\s*&)");
    const std::regex declaration(
        R"(\bvisit\s*\(\s*(eng::)?RenderContext\s*&\s*\w*\s*\)\s*override)");
    std::set<std::string> defined;
    size_t declared = 0;
    for (const char* folder : {"engine", "Classes", "host", "jni"}) {
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(TP_SOURCE_DIR) / folder)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            if (source.find("visit(") == std::string::npos) continue;
            for (std::sregex_iterator m(source.begin(), source.end(), definition), end; m != end;
                 ++m)
                if ((*m)[1] != "Node") defined.insert((*m)[1]);
            declared += size_t(
                std::distance(std::sregex_iterator(source.begin(), source.end(), declaration),
                              std::sregex_iterator()));
        }
    }
    EXPECT_EQ(defined, kOwnVisits)
        << "a class overrides visit: list it here and in its constructor";
    EXPECT_EQ(declared, kOwnVisits.size());

    auto in = eng::Scene::create(), out = eng::Scene::create();
    const eng::Ptr<eng::Node> nodes[] = {
        eng::make<eng::FadeTransition>(1.0f, in.get(), out.get(), eng::kBlack),
        eng::TextField::create("name", "", 12),
        TestLayerMask::create(100, 50),
    };
    for (const auto& node : nodes) EXPECT_TRUE(node->hasOwnVisit());
    EXPECT_FALSE(eng::Node::create()->hasOwnVisit());
}

}  // namespace
