// A rank page as a browser shows it: headless Chromium with a throw-away profile loads it from
// the server on loopback; its DOM must hold the ranking rows, the nicknames as text and the
// answer element. The screenshot stays in the build tree as an artefact.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "command_output.h"
#include "online/QueryValue.h"
#include "protocol/request_query.h"
#include "server_fixture.h"

namespace tptest {
namespace {

namespace fs = std::filesystem;

// Chromium from TP_CHROMIUM, else the first "chromium" on PATH; empty when there is none.
std::string findChromium() {
    if (const char* set = std::getenv("TP_CHROMIUM"); set && *set) return set;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        fs::path candidate = fs::path(dirs.substr(start, end - start)) / "chromium";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

class RankPageInBrowser : public ServerFixture {
  protected:
    // Runs Chromium on `url` with `action` (--dump-dom or --screenshot=FILE); its output.
    std::string chromium(const std::string& action, const std::string& url) {
        std::string profile = dir_ + "/profile-" + std::to_string(++runs_);
        std::string command = "'" + browser_ + "' --headless --disable-gpu --disable-quic " +
                              "--no-first-run --disable-background-networking " +
                              "--disable-component-update --disable-sync " +
                              (geteuid() == 0 ? "--no-sandbox " : "") + "--user-data-dir='" +
                              profile + "' --window-size=480,640 --virtual-time-budget=3000 " +
                              action + " '" + url + "' 2>/dev/null";
        return commandOutput(command);
    }
    std::string browser_ = findChromium();
    int runs_ = 0;
};

TEST_F(RankPageInBrowser, ShowsRowsEscapedNicknamesAndTheAnswer) {
    if (browser_.empty()) GTEST_SKIP() << "no chromium on PATH (install Debian's chromium)";
    const char* nicks[] = {"ann", "<i>x&y</i>", "bob"};
    const char* flags[] = {"jp", "kr", "de"};
    std::string second;
    for (int i = 0; i < 3; ++i) {
        std::string member =
            answer("/android_join.php", "nick=" + queryValue(nicks[i]) + "&flag=" + flags[i]);
        if (i == 1) second = member;
        answer("/android_rankView.php", "no=" + member + "&country=" + flags[i] +
                                            "&score=" + std::to_string(900 - 100 * i) +
                                            "&state=2&xmode=round&mode=now");
    }
    std::string url =
        "http://127.0.0.1:" + std::to_string(server_->port()) + "/android_rankView.php?cmd=" +
        tpserver::encodeCommand(
            "no=" + second + "&country=kr&score=-1&state=2&xmode=view&mode=now", kKey);

    std::string dom = chromium("--dump-dom", url);
    ASSERT_FALSE(dom.empty()) << "chromium printed no DOM";
    EXPECT_NE(dom.find("<meta name=\"tumbleport-answer\" content=\"myRank=2\">"), std::string::npos)
        << dom;
    size_t rows = 0;
    for (size_t at = dom.find("<tr"); at != std::string::npos; at = dom.find("<tr", at + 1)) ++rows;
    EXPECT_EQ(rows, 4u);  // the heading and three members
    EXPECT_NE(dom.find("&lt;i&gt;x&amp;y&lt;/i&gt;"), std::string::npos);
    EXPECT_EQ(dom.find("<i>x"), std::string::npos) << "the nickname became markup";
    EXPECT_NE(dom.find("<tr class=\"self\"><td>2</td>"), std::string::npos);

    fs::create_directories(TP_ARTEFACT_DIR);
    std::string shot = std::string(TP_ARTEFACT_DIR) + "/rank_page.png";
    fs::remove(shot);
    chromium("--screenshot=" + shot, url);
    std::ifstream png(shot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << "no screenshot at " << shot;
}

}  // namespace
}  // namespace tptest
