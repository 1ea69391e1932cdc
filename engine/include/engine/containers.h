#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace eng {

// A Ref holding a text.
class RefString : public Ref {
  public:
    explicit RefString(std::string text = {}) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

  private:
    std::string text_;
};

// A map from text keys to objects; it holds a reference to each member.
class Dictionary : public Ref {
  public:
    // Setting null removes the key.
    void set(const std::string& key, Ref* value);
    // Null when absent.
    Ref* get(const std::string& key) const;
    // The member as a T, null when absent or of another type.
    template <class T>
    T* getAs(const std::string& key) const {
        return dynamic_cast<T*>(get(key));
    }
    bool remove(const std::string& key);
    void clear() { members_.clear(); }
    // In ascending byte order.
    std::vector<std::string> keys() const;
    size_t count() const { return members_.size(); }

  private:
    std::map<std::string, Ptr<Ref>> members_;
};

// An ordered list of objects; it holds a reference to each member.
class Array : public Ref {
  public:
    void add(Ref* value) { members_.emplace_back(value); }
    // Null when out of range.
    Ref* at(size_t index) const {
        return index < members_.size() ? members_[index].get() : nullptr;
    }
    // Removes the first occurrence; false if it was not there.
    bool remove(Ref* value);
    void removeAt(size_t index);
    void clear() { members_.clear(); }
    size_t count() const { return members_.size(); }
    bool contains(Ref* value) const;

    auto begin() const { return members_.begin(); }
    auto end() const { return members_.end(); }

  private:
    std::vector<Ptr<Ref>> members_;
};

}  // namespace eng
