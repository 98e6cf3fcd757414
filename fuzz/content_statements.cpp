// The content's statement reader on any bytes: it ends, its statements come in the order of
// their lines, one a line, with at least one token each unless it is a fault.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runtime/content/statement_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    rt::content::StatementReader reader(text);
    rt::content::Statement statement;
    std::string fault;
    int lastLine = 0;
    std::size_t statements = 0;
    while (reader.next(statement, fault)) {
        FUZZ_CHECK(++statements <= size, "more statements than bytes");
        FUZZ_CHECK(statement.line > lastLine,
                   "statement on line " + std::to_string(statement.line) + " after line " + std::to_string(lastLine));
        FUZZ_CHECK(!statement.tokens.empty() || !fault.empty(), "a statement without tokens");
        for (const auto& token : statement.tokens)
            FUZZ_CHECK(token.keyed || token.key.empty(), "a key on a token without '='");
        FUZZ_CHECK(reader.line() >= statement.line, std::to_string(reader.line()));
        lastLine = statement.line;
    }
    return 0;
}
