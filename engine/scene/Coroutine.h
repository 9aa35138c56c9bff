#pragma once
// C++20 coroutine support. The browser build's C++ library (libc++ 13) keeps it under
// std::experimental, where its compiler also finds it; the names routines use are brought into std.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
