/*
 * Lets the autopilot play the game without a display and prints one JSON line for each finished
 * round. Missing options are filled in first, with a temporary data folder and an embedded score
 * server where none is given. The frame loop then lets the bot act, steps the director and
 * collects finished rounds. Shutdown follows a fixed order: game, server, store, then a last look
 * at save problems. The exit status is 1 if setup fails, the bot gets stuck or saving failed.
 */
#include "bot_run.h"

#include <iostream>
#include <memory>
#include <string>

#include "autopilot.h"
#include "embedded_server.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/store.h"
#include "json.h"
#include "profile.h"
#include "runner.h"
#include "save_problems.h"

namespace headless {
namespace {

// A run whose bot ends no round in this many frames (ten minutes of play) is stuck.
constexpr long kStuckFrames = 60L * 60 * 10;

std::string hitJson(const bot::HitRecord& hit) {
    return JsonObject().add("kind", hit.kind).add("code", hit.code).str();
}

}  // namespace

// A cleared round has no death cause and gets death null. A drill death has only its cause, since
// no hit with kind and code belongs to it. Seconds assume 60 frames each, so 5400 frames are 90
// seconds.
std::string outcomeJson(long seed, const bot::RoundOutcome& r) {
    std::string hits = "[";
    for (const bot::HitRecord& hit : r.hits) hits += (hits.size() > 1 ? "," : "") + hitJson(hit);
    std::string death = "null";
    if (r.deathCause == "drill")
        death = JsonObject().add("cause", "drill").str();
    else if (!r.deathCause.empty())
        death = JsonObject()
                    .add("cause", r.deathCause)
                    .add("kind", r.deathHit.kind)
                    .add("code", r.deathHit.code)
                    .str();
    return JsonObject()
        .raw("seed", std::to_string(seed))
        .add("mode", r.mode)
        .add("round", r.round)
        .add("cleared", r.cleared)
        .raw("frames", std::to_string(r.frames))
        .add("seconds", double(r.frames) / 60.0)
        .add("livesLost", r.livesLost)
        .add("coins", r.coins)
        .raw("score", std::to_string(r.score))
        .raw("hits", hits + "]")
        .raw("death", death)
        .str();
}

int runBot(GameOptions options, long rounds, std::ostream& out) {
    // Declared before the server so that it is destroyed after it, when nothing uses the folder
    // any more.
    std::unique_ptr<bot::TemporaryProfile> temporary;
    if (options.dataDir.empty()) {
        temporary = std::make_unique<bot::TemporaryProfile>();
        if (temporary->path().empty()) {
            std::cerr << "tumbleport-headless: cannot make a temporary data folder\n";
            return 1;
        }
        options.dataDir = temporary->path();
    } else {
        bot::fillInProfile(options.dataDir);
    }
    if (options.startScene.empty()) options.startScene = "lobby";
    if (!options.mode) options.mode = 1;  // stage play unless asked otherwise
    if (!options.seed) options.seed = 1;
    eng::log::setEcho(false);
    std::unique_ptr<tpserver::ScoreServer> server;
    if (options.serverUrl.empty()) {
        server = hostcommon::startEmbeddedServer(options.dataDir);
        // If the server does not start, the address stays empty and the run goes on without one.
        if (server) options.serverUrl = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
    }

    int status = 0;
    SaveProblemReporter saving("tumbleport-headless", std::cerr);
    {
        // The inner block ends the lives of autopilot and game before the server and the store are
        // closed below.
        GameHost game(options);
        bot::Autopilot autopilot;
        eng::Director& director = eng::Director::instance();
        long ended = 0, quiet = 0;
        bool over = false;
        while (!over && ended < rounds && !director.hasEnded()) {
            autopilot.beforeFrame();
            director.step(Runner::kFrame);
            eng::log::takeLines();  // nobody reads them; keep memory flat over long runs
            for (const bot::RoundOutcome& r : autopilot.takeFinishedRounds()) {
                // Flushed line by line so that a process reading the output gets each round as
                // soon as it ends.
                out << outcomeJson(*options.seed, r) << '\n' << std::flush;
                ++ended;
                quiet = 0;
                // A death ends an unlimited run: the next start is a new run.
                if (r.mode == 2 && !r.cleared) over = true;
            }
            // Runs on the first frame, after a finished round and then every 600 quiet frames, ten
            // seconds of play.
            if (quiet % 600 == 0) saving.report();
            if (++quiet > kStuckFrames) {
                std::cerr << "tumbleport-headless: --bot: no round ended in " << kStuckFrames
                          << " frames; stopping\n";
                status = 1;
                break;
            }
        }
    }
    server.reset();
    eng::KeyValueStore::instance().close();
    // Catches problems that arise only while the game and the store shut down.
    saving.report();
    if (status == 0 && saving.anyFailed()) status = 1;
    return status;
}

}  // namespace headless
