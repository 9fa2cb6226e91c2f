// An ad request of the offline ad SDK: keywords, the child-directed
// treatment flag and extra key-value pairs, made with its builder.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace AdSdk {

class AdRequest {
 public:
  class Builder;

  const std::vector<std::string>& Keywords() const { return keywords_; }
  // None when the request leaves it unsaid.
  std::optional<bool> ChildDirectedTreatment() const { return childDirected_; }
  const std::map<std::string, std::string>& Extras() const { return extras_; }
  // "keywords=[game] childDirected=true extras={color_bg:9B30FF}"
  std::string Describe() const;

 private:
  friend class Builder;
  std::vector<std::string> keywords_;
  std::optional<bool> childDirected_;
  std::map<std::string, std::string> extras_;
};

class AdRequest::Builder {
 public:
  Builder& AddKeyword(std::string keyword);
  Builder& TagForChildDirectedTreatment(bool tag);
  Builder& AddExtra(std::string key, std::string value);
  AdRequest Build() const { return request_; }

 private:
  AdRequest request_;
};

}  // namespace AdSdk
