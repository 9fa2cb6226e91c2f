// The application's services: quitting and opening a web page.
#pragma once

#include <string_view>

namespace Engine {

class Application {
 public:
  // The quit calls run at the end of this frame, then the loop ends.
  static void Quit();
  static bool IsQuitting();
  // Only http and https addresses without spaces or control characters go
  // to the backend; anything else is refused with a warning. True when
  // handed over.
  static bool OpenURL(std::string_view url);
  static bool IsOpenableURL(std::string_view url);
};

}  // namespace Engine
