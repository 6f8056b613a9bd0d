// guarded_call.h — wraps a function the page calls so that no C++ exception reaches JavaScript.
//
//   emscripten::function("loadScene", guarded<&loadScene>);
//
// An exception becomes a console error and the call answers its failure value (null, false, 0),
// which the page already handles for a dead handle or a refused value; the engine keeps running.
#pragma once

#include <emscripten/val.h>

#include <exception>
#include <string>
#include <type_traits>

#include "engine/core/log.h"

namespace vl::web {

template <auto F, class Signature = decltype(F)> struct GuardedCall;

template <auto F, class R, class... Args> struct GuardedCall<F, R (*)(Args...)> {
  static R call(Args... args) {
    std::string what;
    try {
      return F(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "an unknown exception";
    }
    error("the engine refused a call from the page (", what, "); it goes on");
    if constexpr (std::is_same_v<R, emscripten::val>) return emscripten::val::null();
    else if constexpr (!std::is_void_v<R>) return R{};
  }
};

template <auto F> inline constexpr auto guarded = &GuardedCall<F>::call;

}  // namespace vl::web
