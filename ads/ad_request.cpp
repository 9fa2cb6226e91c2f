// Building and describing ad requests.
#include "ads/ad_request.h"

#include <utility>

namespace AdSdk {

// Gathers request data in the builder's own AdRequest, which Build() copies out, so requests
// already built don't change when the builder is used further.
AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string keyword) {
  request_.keywords_.push_back(std::move(keyword));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::TagForChildDirectedTreatment(bool tag) {
  request_.childDirected_ = tag;
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
  // A key added twice keeps the last value.
  request_.extras_[std::move(key)] = std::move(value);
  return *this;
}

// Extras come out in key order, keywords in the order added; an empty request gives "keywords=[]
// childDirected=unset extras={}".
std::string AdRequest::Describe() const {
  std::string out = "keywords=[";
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    if (i > 0) out += ",";
    out += keywords_[i];
  }
  out += "] childDirected=";
  out += childDirected_ ? (*childDirected_ ? "true" : "false") : "unset";
  out += " extras={";
  bool first = true;
  for (const auto& [key, value] : extras_) {
    if (!first) out += ",";
    first = false;
    out += key + ":" + value;
  }
  out += "}";
  return out;
}

}  // namespace AdSdk
