#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"

// What waits for the answer of a numbered request: an engine object and its member that takes
// the answer text.
using AnswerCallback = void (eng::Ref::*)(std::string);

template <class T>
AnswerCallback answerCallback(void (T::*callback)(std::string)) {
    return static_cast<AnswerCallback>(callback);
}

// An object that passes answers on to receivers of its own (the score client does). It hears of
// every withdrawal, so a withdrawn receiver is forgotten there too.
class AnswerRelay {
  public:
    virtual void withdrawReceiver(const eng::Ref* receiver) = 0;

  protected:
    ~AnswerRelay() = default;
};

// The registry of requests sent to the activity that wait for their answer, and the way back in
// for those answers. Ids count 1, 2, 3 ... over URL fetches and web views alike and are never
// reused during a run. An id stays registered until its answer arrives or its receiver withdraws
// it (see AnswerGuard).
class URLDelegator {
  public:
    struct DeleSel {
        eng::Ref* target = nullptr;  // not owned
        AnswerCallback callback = nullptr;
        bool empty() const { return target == nullptr || callback == nullptr; }
    };

    static URLDelegator* getInstance();
    // Destroys the registry with what is pending; the next getInstance() makes an empty one whose
    // ids start at 1 again. Between test cases.
    static void purgeInstance();

    // Takes the next id and registers `receiver` under it.
    int32_t addRequest(const DeleSel& receiver);
    // The entry of `requestId` (not removed); an empty one, after the log line "not found!!!",
    // when there is none.
    DeleSel getDeleSel(int32_t requestId);
    // Forgets every request that `target` waits for, here and in every relay; their answers then
    // find no entry. A receiver does this before it dies, most simply by holding an AnswerGuard.
    void withdrawTarget(const eng::Ref* target);
    // `relay` (not owned) hears of every later withdrawal, until it is removed.
    void addRelay(AnswerRelay* relay) { relays.push_back(relay); }
    void removeRelay(AnswerRelay* relay) { std::erase(relays, relay); }
    bool isPending(int32_t requestId) const { return pendingRequests.count(requestId) != 0; }
    const std::map<int32_t, DeleSel>& pending() const { return pendingRequests; }
    int32_t lastId() const { return lastRequestId; }

    // Answers, as the activity delivers them on the engine thread: the receiver's callback runs
    // at once with the text (empty when the request failed).
    void sendDataFromURL(const std::string& data, int32_t requestId);
    // The same for a web view, which then shows only while the lobby is in state 9.
    void sendWebViewData(const std::string& data, int32_t requestId);
    // A new advertisement arrived: the banner shows on the lobby and in play, hides elsewhere.
    void adReceived() { refreshAD(); }

    void initWebViewVisible();
    void refreshAD();

  private:
    URLDelegator() = default;
    void deliver(const std::string& data, int32_t requestId, bool webView);

    std::map<int32_t, DeleSel> pendingRequests;
    int32_t lastRequestId = 0;
    std::vector<AnswerRelay*> relays;
};

// Held by an object that sends numbered requests, as a member made with the object itself
// (`AnswerGuard answerGuard{this};`): when the object is destroyed, the requests it still waits
// for are withdrawn, so their late answers find no entry instead of a freed receiver. Any kind of
// receiver can hold one.
class AnswerGuard {
  public:
    explicit AnswerGuard(const eng::Ref* receiver) : receiver_(receiver) {}
    ~AnswerGuard() { URLDelegator::getInstance()->withdrawTarget(receiver_); }
    AnswerGuard(const AnswerGuard&) = delete;
    AnswerGuard& operator=(const AnswerGuard&) = delete;

  private:
    const eng::Ref* receiver_;
};
