/*
 * Prints the causes the store lists from index told_ on, which relies on that list growing only at
 * its end.
 */
#include "save_problems.h"

#include <vector>

#include "engine/store.h"

namespace headless {

void SaveProblemReporter::report() {
    std::vector<std::string> causes = eng::KeyValueStore::instance().saveProblems();
    for (; told_ < causes.size(); ++told_)
        err_ << program_ << ": progress cannot be saved: " << causes[told_] << "\n";
}

}  // namespace headless
