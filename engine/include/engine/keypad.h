#pragma once

#include <vector>

#include "engine/ref.h"

namespace eng {

class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual Ref* keypadDelegateObject() { return nullptr; }
};

// Delivers the back key to every registered delegate, in order of registration. Changes while
// the key is being delivered are safe.
class KeypadDispatcher {
  public:
    void add(KeypadDelegate* delegate);
    void remove(KeypadDelegate* delegate);
    bool has(const KeypadDelegate* delegate) const;
    void dispatchBack();

  private:
    std::vector<KeypadDelegate*> delegates_;
};

}  // namespace eng
