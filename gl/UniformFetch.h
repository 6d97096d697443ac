// Fills a program's typed location struct once after linking: each uniform
// the struct names is either required (the program lacks it: a log line, and
// the fetch is incomplete, so the owner's init fails) or explicitly optional.
#pragma once

#include "gl/ShaderProgram.h"

namespace tolix {

class UniformFetch {
  public:
    explicit UniformFetch(const ShaderProgram& program) : program_(program) {}

    // The location of a uniform the program must have.
    int operator()(const char* name);
    // The location of a uniform the program may lack (-1, which GL ignores).
    int optional(const char* name) const { return program_.uniformLocation(name); }

    // Whether every required uniform was found.
    bool complete() const { return complete_; }

  private:
    const ShaderProgram& program_;
    bool complete_ = true;
};

}  // namespace tolix
