// An owned HANDLE, closed when it goes out of scope: the Windows side of
// Descriptor. It keeps <windows.h> out of the headers the core includes.
#pragma once

#include <utility>

namespace pkb {

class Descriptor {
 public:
  using Handle = void*;

  Descriptor() = default;
  // INVALID_HANDLE_VALUE and a null handle both mean "none".
  explicit Descriptor(Handle handle);
  Descriptor(Descriptor&& other) noexcept : handle_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    Descriptor moved(std::move(other));
    std::swap(handle_, moved.handle_);
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }

  [[nodiscard]] Handle get() const { return handle_; }
  [[nodiscard]] bool valid() const { return handle_ != nullptr; }
  Handle Release() { return std::exchange(handle_, nullptr); }
  // Closes now; false (GetLastError set) when the close fails.
  bool Close();

 private:
  Handle handle_ = nullptr;
};

}  // namespace pkb
