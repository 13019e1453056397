#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// One prepared statement of either backend; binds are 1-based ("?" placeholders), columns 0-based.
class Statement {
 public:
  // What a backend does for a statement.
  class Impl {
   public:
    virtual ~Impl() = default;
    virtual void bindText(int index, std::string_view text) = 0;
    virtual void bindInteger(int index, std::int64_t value) = 0;
    virtual void bindBlob(int index, std::string_view bytes) = 0;
    virtual bool step() = 0;
    virtual std::string text(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual bool isNull(int column) const = 0;
  };

  explicit Statement(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

  Statement& bind(int index, std::string_view text) {
    impl_->bindText(index, text);
    return *this;
  }
  Statement& bind(int index, std::int64_t value) {
    impl_->bindInteger(index, value);
    return *this;
  }
  Statement& bindBlob(int index, std::string_view bytes) {
    impl_->bindBlob(index, bytes);
    return *this;
  }

  // True while a row is there to read; throws on an error.
  bool step() { return impl_->step(); }
  void run() { step(); }

  std::string text(int column) const { return impl_->text(column); }
  std::int64_t integer(int column) const { return impl_->integer(column); }
  bool isNull(int column) const { return impl_->isNull(column); }

 private:
  std::unique_ptr<Impl> impl_;
};
