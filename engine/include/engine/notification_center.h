#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Ref;

// Named notifications from one part of the game to observers elsewhere. Observers may be added
// and removed, including themselves and each other, from inside a notification: an observer
// removed during a post is not called afterwards, one added during a post is called from the next
// post on.
class NotificationCenter {
  public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter& instance();

    // One observer per target and name: adding the same pair again keeps the first and returns
    // false.
    bool addObserver(const void* target, const std::string& name, Callback callback);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);
    bool hasObserver(const void* target, const std::string& name) const;

    // Calls the observers of `name` in the order they were added.
    void post(const std::string& name, Ref* object = nullptr);

  private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };

    template <class Match>
    void removeWhere(Match match);

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace eng
