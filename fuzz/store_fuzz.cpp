// The key/value store's file loader on arbitrary bytes as its file: a bad file is set aside and
// the store starts empty, a good one is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/store.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchDir& dir = fuzz::ScratchDir::instance();
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setPath(dir.write(eng::KeyValueStore::kFileName, data, size));
    for (const std::string& key : store.keys()) {
        store.getString(key);
        store.getInt(key);
        store.getDouble(key);
    }
    store.close();
    dir.clear();
    eng::log::clear();
    return 0;
}
