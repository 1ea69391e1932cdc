/*
 * Compares the store file's size and modification time with those last seen, and has the page save
 * when either differs.
 */
#include "store_sync.h"

#include <sys/stat.h>

#include "browser.h"

namespace web {

void StoreSync::check() {
    struct stat st {};
    if (stat(file_.c_str(), &st) != 0) return;
    bool same = st.st_size == size_ && st.st_mtim.tv_sec == modified_.tv_sec &&
                st.st_mtim.tv_nsec == modified_.tv_nsec;
    if (same) return;
    size_ = st.st_size;
    modified_ = st.st_mtim;
    tp_js_store_save();
}

}  // namespace web
