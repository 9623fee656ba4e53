#pragma once
// How a reader gives up from deep inside its parse: readGraph catches this and
// hands the error to the caller as a plain result.
#include <exception>

#include "GraphReader.h"
#include "MessageText.h"

/// A read error on its way out of a reader. The message is made safe to
/// show here, once for every reader: file text in it has its control bytes
/// escaped and long identifiers cut.
class ReadFailure : public std::exception {
public:
  ReadFailure(std::size_t line, std::size_t column, std::string message) {
    error_.line = line;
    error_.column = column;
    error_.message = messageText(message);
  }
  const char *what() const noexcept override { return error_.message.c_str(); }
  const ReadError &error() const { return error_; }

private:
  ReadError error_;
};
