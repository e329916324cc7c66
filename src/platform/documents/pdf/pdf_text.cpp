#include "platform/documents/pdf/pdf_text.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <memory>

namespace semir {
namespace {

// MuPDF reports failures by longjmp out of fz_try. Every call that can throw therefore runs in one of
// the small functions below, which hold nothing with a destructor, catch the failure in the same frame
// and report it by their return value; the C++ code around them never sees a longjmp. After a
// failure, fz_caught_message() holds MuPDF's reason until the next fz_try.

fz_document* open_pdf_document(fz_context* ctx, const char* filename) noexcept {
    pdf_document* document = nullptr;
    fz_var(document);
    fz_try(ctx) { document = pdf_open_document(ctx, filename); }
    fz_catch(ctx) { document = nullptr; }
    return document != nullptr ? &document->super : nullptr;
}

// 1 when a password is needed that the empty one does not satisfy, 0 when not, -1 on failure.
int needs_password(fz_context* ctx, fz_document* document) noexcept {
    int result = -1;
    fz_var(result);
    fz_try(ctx) { result = fz_needs_password(ctx, document) ? 1 : 0; }
    fz_catch(ctx) { result = -1; }
    return result;
}

// The number of pages, or -1 on failure.
int count_pages(fz_context* ctx, fz_document* document) noexcept {
    int result = -1;
    fz_var(result);
    fz_try(ctx) { result = fz_count_pages(ctx, document); }
    fz_catch(ctx) { result = -1; }
    return result;
}

// 1 when MuPDF had to rebuild the file's cross-reference table (a damaged or cut file), 0 when the
// file was read as written, -1 on failure.
int was_repaired(fz_context* ctx, fz_document* document) noexcept {
    int result = -1;
    fz_var(result);
    fz_try(ctx) {
        pdf_document* pdf = pdf_document_from_fz_document(ctx, document);
        result = (pdf != nullptr && pdf_was_repaired(ctx, pdf)) ? 1 : 0;
    }
    fz_catch(ctx) { result = -1; }
    return result;
}

// The plain text of one page in a new buffer (the caller drops it), or nullptr on failure.
fz_buffer* page_text(fz_context* ctx, fz_document* document, int page_number) noexcept {
    fz_page* page = nullptr;
    fz_buffer* text = nullptr;
    fz_var(page);
    fz_var(text);
    fz_try(ctx) {
        page = fz_load_page(ctx, document, page_number);
        text = fz_new_buffer_from_page(ctx, page, nullptr);
    }
    fz_always(ctx) { fz_drop_page(ctx, page); }
    fz_catch(ctx) {
        fz_drop_buffer(ctx, text);
        text = nullptr;
    }
    return text;
}

// MuPDF prints its errors and warnings to stderr by default; here they reach the caller as PdfError.
void discard_message(void* /*user*/, const char* /*message*/) {}

struct ContextDeleter {
    void operator()(fz_context* ctx) const noexcept { fz_drop_context(ctx); }
};
using Context = std::unique_ptr<fz_context, ContextDeleter>;

// Dropping needs the context, so the document keeps a pointer to it; declared after the context,
// the document is released first.
struct DocumentDeleter {
    fz_context* ctx;
    void operator()(fz_document* document) const noexcept { fz_drop_document(ctx, document); }
};
using Document = std::unique_ptr<fz_document, DocumentDeleter>;

struct BufferDeleter {
    fz_context* ctx;
    void operator()(fz_buffer* buffer) const noexcept { fz_drop_buffer(ctx, buffer); }
};
using Buffer = std::unique_ptr<fz_buffer, BufferDeleter>;

std::string display_name(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string with_reason(std::string message, const char* reason) {
    if (reason != nullptr && *reason != '\0') {
        message += " (";
        message += reason;
        message += ")";
    }
    return message;
}

}  // namespace

std::vector<std::string> extract_pdf_page_texts(const std::filesystem::path& path) {
    const std::string name = display_name(path);

    const Context context(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT));
    if (!context) throw PdfError("PDF 라이브러리를 초기화할 수 없습니다: " + name);
    fz_context* ctx = context.get();
    fz_set_error_callback(ctx, discard_message, nullptr);
    fz_set_warning_callback(ctx, discard_message, nullptr);

    // MuPDF takes file names as UTF-8 on every platform.
    const Document document(open_pdf_document(ctx, name.c_str()), DocumentDeleter{ctx});
    if (!document) {
        throw PdfError(with_reason("PDF 파일을 열 수 없습니다: " + name, fz_caught_message(ctx)));
    }

    const int locked = needs_password(ctx, document.get());
    if (locked != 0) {
        if (locked > 0) throw PdfError("암호로 보호된 PDF 파일이라 읽을 수 없습니다: " + name);
        throw PdfError(with_reason("PDF 파일을 읽을 수 없습니다: " + name, fz_caught_message(ctx)));
    }

    const int page_count = count_pages(ctx, document.get());
    if (page_count < 0) {
        throw PdfError(with_reason("PDF 파일을 읽을 수 없습니다: " + name, fz_caught_message(ctx)));
    }
    // MuPDF repairs a damaged file as far as it can; one that has lost its page tree (typically a
    // download cut short) comes out with no pages. That is a broken file. A well-formed PDF without
    // pages is a document with no text, like a scan: the caller decides what that means.
    if (page_count == 0 && was_repaired(ctx, document.get()) != 0) {
        throw PdfError("PDF 파일을 읽을 수 없습니다: " + name +
                       " (쪽이 없습니다. 손상되었거나 잘린 파일일 수 있습니다)");
    }

    std::vector<std::string> pages;
    pages.reserve(static_cast<std::size_t>(page_count));
    for (int number = 0; number < page_count; ++number) {
        const Buffer text(page_text(ctx, document.get(), number), BufferDeleter{ctx});
        if (!text) {
            throw PdfError(with_reason("PDF 파일의 " + std::to_string(number + 1) + "쪽을 읽을 수 없습니다: " + name,
                                       fz_caught_message(ctx)));
        }
        unsigned char* data = nullptr;
        const std::size_t size = fz_buffer_storage(ctx, text.get(), &data);
        pages.emplace_back(size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size));
    }
    return pages;
}

}  // namespace semir
