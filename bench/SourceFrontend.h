#pragma once
// The front end every benchmark drives its machine with: it holds the program's text and
// shows nothing.
#include <string>
#include <utility>

#include "machine/Frontend.h"

namespace bytebench::bench {

class SourceFrontend : public Frontend {
public:
    explicit SourceFrontend(std::string source) : source_(std::move(source)) {}
    std::string sourceText() override { return source_; }

private:
    std::string source_;
};

} // namespace bytebench::bench
