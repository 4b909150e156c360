// The runtime's exception family: an 8-bit message and a class name for reports.
//
// Every exception the system raises derives from Exception. ClassName() is what the
// top-level handler names in its box, so each class answers its own name.
#pragma once

#include <exception>
#include <string>

namespace rt {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }

 private:
  std::string message_;
};

/// Declares an exception class `Name` derived from `Base` with no fields of its own.
#define RT_DECLARE_EXCEPTION(Name, Base)                              \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* ClassName() const override { return #Name; }          \
  }

RT_DECLARE_EXCEPTION(EConvertError, Exception);   ///< text that is not a number
RT_DECLARE_EXCEPTION(EListError, Exception);      ///< list index or duplicate refused
RT_DECLARE_EXCEPTION(ERangeError, Exception);     ///< "Range check error"
RT_DECLARE_EXCEPTION(EStreamError, Exception);    ///< a stream read or write fell short
RT_DECLARE_EXCEPTION(EFOpenError, EStreamError);  ///< a file could not be opened
RT_DECLARE_EXCEPTION(EFCreateError, EStreamError);  ///< a file could not be created
RT_DECLARE_EXCEPTION(EAssertionFailed, Exception);  ///< "Assertion failure": a programming error

}  // namespace rt
