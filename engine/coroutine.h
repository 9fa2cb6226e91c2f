// The coroutine library names the engine uses, from <coroutine> where the
// standard library has it and from <experimental/coroutine> where an older
// one (the browser build's libc++ 14) still keeps them there.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace Engine::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace Engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Engine::coro
#else
#error "this standard library has no coroutine support"
#endif
