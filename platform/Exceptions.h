// The exception classes the program raises; every message is the text the user sees.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Msg) : std::runtime_error(Msg) {}
    std::string Message() const { return what(); }
};

// Raised by the list classes; Data is the offending value (an index), kept for callers.
class EStringListError : public Exception {
public:
    EStringListError(const std::string& Msg, long long Data) : Exception(Msg), Data_(Data) {}
    long long Data() const { return Data_; }
private:
    long long Data_;
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};
// A read that came short of what was asked (Reason empty), or one the system refused: then
// Reason is the system's text ("Input/output error") and the message names the file.
class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
    EReadError(const std::string& Msg, const std::string& Reason) : EStreamError(Msg), Reason_(Reason) {}
    const std::string& Reason() const { return Reason_; }

private:
    std::string Reason_;
};
class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError("Stream write error") {}
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};
// Raised by the JPEG codec for a file it cannot read or will not decode.
class EJPEG : public Exception {
public:
    using Exception::Exception;
};
