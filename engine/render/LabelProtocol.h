#pragma once
#include <string>

namespace engine {

// What menu items and widgets need from any kind of label.
class LabelProtocol {
  public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace engine
