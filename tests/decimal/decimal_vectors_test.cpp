// Checks semir::Decimal against the reference vectors that scripts/gen_decimal_vectors.py computes
// with Python's decimal module (the file's format is described there). Every result is compared as
// text, which pins sign, coefficient and exponent; every error as its Korean message.
#include "platform/text/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace semir {
namespace {

// Replays a tab-separated vector file against the decimal type and compares everything as strings.
// For each line the test cuts the fields apart, and run_vector picks the operation from the first
// field, computes it and fills in the expected text through its out parameter. A refusal becomes
// "!" plus a message on both sides, so errors and results go through the same comparison. Other
// exceptions are caught per line in the test loop, and mismatches are collected and judged
// together at the end.
std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
        } else if (text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else {  // \xHH
            // The two hex digits after \x give one byte: for \x09, stoi yields 9, a tab. Adding 3
            // here and 1 in the loop header steps over all four characters of the escape.
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        }
    }
    return out;
}

// Empty fields are kept, so positions stay fixed: "a", tab, tab, "b" gives three fields. The
// result has at least one field, which run_vector needs for f[0] and f.back().
std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// Comparing bits instead of printed numbers tells -0.0 (8000000000000000) from 0.0 (sixteen zeros)
// and shows a difference in the last bit.
std::string hex_bits(double value) {
    std::ostringstream out;
    out << std::hex;
    out.width(16);
    out.fill('0');
    out << std::bit_cast<std::uint64_t>(value);
    return out.str();
}

// The refused text as our messages quote it: control characters escaped as Python writes them.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        // Where char is signed, bytes of UTF-8 text from 0x80 up would be negative and pass the u
        // < 0x20 test below; as unsigned values they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "'";
}

// What an error marker of the vector file stands for: our Korean message.
std::string expected_message(const std::string& marker, const std::vector<std::string>& fields) {
    if (marker == "!overflow") return "계산 결과가 너무 큽니다";
    if (marker == "!divzero") return "0으로 나눌 수 없습니다";
    if (marker == "!digits") return "자릿수가 너무 많아 계산할 수 없습니다";
    if (marker == "!places") return "자릿수 지정이 범위를 벗어났습니다: " + fields[2];
    if (marker == "!toolong") return "숫자의 자릿수가 너무 많습니다 (최대 100000자리)";
    if (marker == "!range") return "숫자의 범위를 벗어났습니다: " + quoted(unescape(fields[1]));
    if (marker == "!nan") {
        if (fields[0] == "fromdouble") {
            const double value = std::bit_cast<double>(std::stoull(fields[1], nullptr, 16));
            // NaN has to be tested first: value < 0 is false for it, so it would otherwise be
            // reported as "inf".
            return std::string("숫자가 아닙니다: '") + (std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf") + "'";
        }
        return "숫자가 아닙니다: " + quoted(unescape(fields[1]));
    }
    return "unknown marker " + marker;
}

// The text of a result, "!" + the message of a failure; an invalid representation is flagged.
std::string outcome(const std::function<std::string()>& compute) {
    try {
        return compute();
    } catch (const DecimalError& error) {
        // Only DecimalError is turned into text here. The "!" matches the prefix run_vector puts
        // on expected messages, so a failure cannot pass for a result that happens to read the
        // same.
        return std::string("!") + error.what();
    }
}

std::string text_of(const Decimal& value) {
    return value.valid() ? value.to_string() : "(invalid representation) " + value.to_string();
}

// The runtime_error is not a DecimalError, so outcome lets it through and the test loop reports it
// as "exception: ...", apart from an expected refusal.
Decimal operand(const std::string& text) {
    Decimal value = Decimal::parse(text);
    if (!value.valid()) throw std::runtime_error("operand not valid: " + text);
    return value;
}

// Computes one vector; returns what we got, and sets `expected` to what Python got (in our terms).
std::string run_vector(const std::vector<std::string>& f, std::string& expected) {
    const std::string& op = f[0];
    // The last field is the expected result for every operation but parse, whose result is spread
    // over fields 2 to 5 and is put together below.
    expected = f.back();
    if (op == "parse") {
        expected = f[2];
        const std::string text = unescape(f[1]);
        if (expected[0] == '!') {
            expected = "!" + expected_message(expected, f);
        } else {
            // Joined in the order the lambda below uses: text, sign bit, coefficient, exponent.
            // For 1.50 that reads "1.50 0 150 -2".
            expected += " " + f[3] + " " + f[4] + " " + f[5];
        }
        return outcome([&] {
            const Decimal value = Decimal::parse(text);
            // Reached only when parse has accepted the text, so this checks that try_parse accepts
            // whatever parse does.
            if (!Decimal::try_parse(text)) return std::string("try_parse refused it");
            return text_of(value) + " " + (value.sign_bit() ? "1" : "0") + " " + value.coefficient().str() + " " +
                   std::to_string(value.exponent());
        });
    }
    if (!expected.empty() && expected[0] == '!') expected = "!" + expected_message(expected, f);
    if (op == "add") return outcome([&] { return text_of(operand(f[1]) + operand(f[2])); });
    if (op == "sub") return outcome([&] { return text_of(operand(f[1]) - operand(f[2])); });
    if (op == "mul") return outcome([&] { return text_of(operand(f[1]) * operand(f[2])); });
    if (op == "div") return outcome([&] { return text_of(operand(f[1]) / operand(f[2])); });
    if (op == "neg") return outcome([&] { return text_of(-operand(f[1])); });
    if (op == "abs") return outcome([&] { return text_of(operand(f[1]).abs()); });
    if (op == "floor") return outcome([&] { return text_of(operand(f[1]).floored()); });
    if (op == "trunc") return outcome([&] { return text_of(operand(f[1]).truncated(std::stoi(f[2]))); });
    if (op == "cmp") {
        const Decimal a = operand(f[1]);
        const Decimal b = operand(f[2]);
        const auto order = a <=> b;
        const auto reverse = b <=> a;
        const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
        const int reverse_sign = reverse < 0 ? -1 : (reverse > 0 ? 1 : 0);
        // Swapping the operands must flip the sign, and == must hold exactly when the order is 0.
        // For 1 and 2 the signs are -1 and 1, and "-1" is returned.
        if (reverse_sign != -sign || (a == b) != (sign == 0)) return "inconsistent comparison";
        return std::to_string(sign);
    }
    if (op == "str") return operand(f[1]).to_string();
    if (op == "plain") return operand(f[1]).to_plain_string();
    if (op == "fmt") return outcome([&] { return operand(f[1]).format(std::stoi(f[2]), f[3] == "1"); });
    if (op == "fromdouble") {
        // The input is given as the bits of the double in hex, so no decimal reading can round it
        // before from_double sees it.
        return outcome(
            [&] { return text_of(Decimal::from_double(std::bit_cast<double>(std::stoull(f[1], nullptr, 16)))); });
    }
    if (op == "todouble") return hex_bits(operand(f[1]).to_double());
    return "unknown operation";
}

std::string shorten(const std::string& text) {
    return text.size() <= 300 ? text : text.substr(0, 300) + "... (" + std::to_string(text.size()) + " chars)";
}

TEST(DecimalVectors, EveryOperationMatchesPythonDecimal) {
    std::ifstream in(SEMIR_DECIMAL_VECTORS);
    ASSERT_TRUE(in) << "missing vector file " << SEMIR_DECIMAL_VECTORS;
    std::map<std::string, int> checked;
    std::map<std::string, int> wrong;
    std::string report;
    int shown = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Skipped lines still advance number, so the report names the real position in the vector
        // file.
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = split_fields(line);
        std::string expected;
        std::string got;
        // The try sits inside the loop so that a vector that throws, for instance on a field stoi
        // cannot read, counts as one mismatch and the rest still run.
        try {
            got = run_vector(fields, expected);
        } catch (const std::exception& error) {
            got = std::string("exception: ") + error.what();
        }
        ++checked[fields[0]];
        if (got == expected) continue;
        ++wrong[fields[0]];
        // Only the first 25 mismatches are written out; wrong goes on counting all of them for the
        // summary.
        if (shown++ < 25) {
            report += "line " + std::to_string(number) + ": " + shorten(line) + "\n    expected " + shorten(expected) +
                      "\n    got      " + shorten(got) + "\n";
        }
    }
    // Without this check a vector file that is empty or lacks an operation would pass, since
    // nothing would have mismatched.
    for (const char* op : {"add", "sub", "mul", "div", "neg", "abs", "trunc", "floor", "cmp", "parse", "str", "plain",
                           "fmt", "fromdouble", "todouble"}) {
        EXPECT_GT(checked[op], 0) << "no vectors for " << op;
    }
    std::string summary;
    for (const auto& [op, count] : wrong)
        summary += " " + op + ": " + std::to_string(count) + " of " + std::to_string(checked[op]) + ";";
    EXPECT_TRUE(wrong.empty()) << "mismatches:" << summary << "\nfirst ones:\n" << report;
}

}  // namespace
}  // namespace semir
