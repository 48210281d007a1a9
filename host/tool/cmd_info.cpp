// quire info FILE [--json]: how the package is protected (told before any credential, as
// qpdf --show-encryption does), its version, its documents with their metadata (custom data
// included), permissions, outline size and signatures, and each page's size (in JSON with
// its annotations by type, and the leaves of the custom tags with their values).
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/tool/commands.h"
#include "host/tool/complaints.h"
#include "host/tool/credentials.h"
#include "host/tool/info_document.h"
#include "host/tool/input_package.h"
#include "host/tool/shown_text.h"
#include "host/tool/tool_json.h"
#include "quire/entry_points.h"

namespace quire_tool {
namespace {

// Opens the package, reads what there is to tell about each document into a DocumentInfo, and
// prints only when all of them are read. The protection is the exception: a callback receives it
// while the package is being opened, and in text mode prints it at once. JSON is gathered under
// one root and written in one piece. A document or page that fails is reported and the rest still
// read, but the exit status then tells of failure.
enum Option : int { kJson = 1 };

// Gives the JSON identifier or the words for a reader. The foreign flag is tested before the type,
// so it wins whatever the type says; a type outside the cases ends as "unknown".
const char* TypeName(const quire::ProtectionInfo& p, bool json) {
    if (p.foreign) return json ? "foreign" : "encrypted under a scheme quire does not read";
    switch (p.type) {
        case IG_SecType_None:
            return json ? "none" : "none";
        case IG_SecType_TakeAway:
            return json ? "takeAwayFiles" : "take-away files";
        case IG_SecType_BlockEncrypt:
            return json ? "blockEncryption" : "block encryption";
        case IG_SecType_AuthorityServer:
            return json ? "authorityServer" : "authority server";
        case IG_SecType_SMBusiness:
            return json ? "smBusiness" : "SM business encryption";
        case IG_SecType_Envelope:
            return json ? "passwordEnvelope" : "password envelope";
    }
    return json ? "unknown" : "unknown";
}

// kUnknown breaks out of the switch to share its answer with any value that has no case.
const char* CredentialName(quire::ProtectionCredential c, bool json) {
    switch (c) {
        case quire::ProtectionCredential::kPassword:
            return "password";
        case quire::ProtectionCredential::kCertificate:
            return json ? "certificateHolders" : "certificate holders";
        case quire::ProtectionCredential::kRandomKey:
            return json ? "randomKey" : "random key";
        case quire::ProtectionCredential::kMachineCode:
            return json ? "machineCode" : "machine code";
        case quire::ProtectionCredential::kUnknown:
            break;
    }
    return json ? "unknown" : "not known without a crypto plug-in";
}

// Without a security type, the credential and layers keys are left out. With one, the layers are
// always given as 1 or 2, whereas the text form mentions them only when there are two.
Json::Value ProtectionJson(const quire::ProtectionInfo& p) {
    Json::Value out(Json::objectValue);
    out["protected"] = p.IsProtected();
    out["type"] = TypeName(p, true);
    if (p.type != IG_SecType_None) {
        out["credential"] = CredentialName(p.credential, true);
        out["layers"] = p.twoLayers ? 2 : 1;
    }
    return out;
}

// A password envelope opened by password in two layers reads "protection: password envelope,
// password, two layers".
void PrintProtection(const quire::ProtectionInfo& p) {
    std::string line = TypeName(p, false);
    if (p.type != IG_SecType_None) {
        line += std::string(", ") + CredentialName(p.credential, false);
        if (p.twoLayers) line += ", two layers";
    }
    std::printf("protection: %s\n", line.c_str());
}

// Turns indexes from 0 into page numbers from 1: {0, 2, 4} gives "1 3 5". No pages give an empty
// string.
std::string PageList(const std::vector<int>& pages) {
    std::string out;
    for (int index : pages)
        out += (out.empty() ? "" : " ") + std::to_string(index + 1);
    return out;
}

// The id, type, read and pages keys are there for each signature, even when pages is empty; copied
// appears only when true, and the remaining texts only when they are not empty.
Json::Value SignaturesJson(const std::vector<quire::SignatureInfo>& signatures) {
    Json::Value list(Json::arrayValue);
    for (const quire::SignatureInfo& s : signatures) {
        Json::Value entry(Json::objectValue);
        entry["id"] = JsonText(s.id.view());
        entry["type"] = JsonText(s.type.view());
        entry["read"] = s.read;
        if (s.copied) entry["copied"] = true;
        // Holds pointers into s, so the strings are not copied; the table must not outlive this
        // turn of the loop.
        const std::pair<const char*, const CCA_String*> fields[] = {{"provider", &s.provider},
                                                                    {"company", &s.company},
                                                                    {"version", &s.version},
                                                                    {"method", &s.method},
                                                                    {"date", &s.dateTime}};
        for (const auto& [key, value] : fields)
            if (!value->IsEmpty()) entry[key] = JsonText(value->view());
        Json::Value pages(Json::arrayValue);
        for (int index : s.pages)
            pages.append(index + 1);
        entry["pages"] = pages;
        list.append(entry);
    }
    return list;
}

// Prints nothing at all for a document without signatures, where the JSON has an empty list.
void PrintSignatures(const std::vector<quire::SignatureInfo>& signatures) {
    if (signatures.empty()) return;
    std::printf("  %-16s%zu\n", "Signatures:", signatures.size());
    for (const quire::SignatureInfo& s : signatures) {
        std::string line = Shown(s.id.view()) + ": " + Shown(s.type.view());
        if (!s.read) line += "; its part cannot be read";
        if (s.copied) line += "; copied from another document, signs nothing of this one";
        // Provider, version and company are joined into one item: "P", "2.1" and "C" give "P 2.1
        // (C)". Without a provider name the version starts the item, with no space before it.
        std::string provider = Shown(s.provider.view());
        if (!s.version.IsEmpty())
            provider += (provider.empty() ? "" : " ") + Shown(s.version.view());
        if (!s.company.IsEmpty()) provider += " (" + Shown(s.company.view()) + ")";
        if (!provider.empty()) line += "; provider: " + provider;
        if (!s.method.IsEmpty()) line += "; method: " + Shown(s.method.view());
        if (!s.dateTime.IsEmpty()) line += "; date: " + Shown(s.dateTime.view());
        if (!s.pages.empty()) line += "; pages: " + PageList(s.pages);
        std::printf("    %s\n", line.c_str());
    }
}

// Each tag's type and its leaves, so that an invoice's fields read without its XML.
Json::Value CustomTagsJson(const std::vector<CustomTagInfo>& tags) {
    Json::Value list(Json::arrayValue);
    for (const CustomTagInfo& tag : tags) {
        Json::Value entry(Json::objectValue);
        entry["type"] = JsonText(tag.type.view());
        // A tag without leaves still gets an empty fields array.
        Json::Value fields(Json::arrayValue);
        for (const quire::CustomTagField& leaf : tag.fields) {
            Json::Value field(Json::objectValue);
            field["name"] = JsonText(leaf.name.view());
            field["path"] = JsonText(leaf.path.view());
            field["value"] = JsonText(leaf.value.view());
            fields.append(field);
        }
        entry["fields"] = fields;
        list.append(entry);
    }
    return list;
}

// Page count, pages, metadata, permissions and signatures are written for every document, empty or
// not; the outline count and custom tags only when there is something to tell.
Json::Value DocumentJson(const DocumentInfo& doc) {
    Json::Value entry(Json::objectValue);
    entry["pageCount"] = static_cast<Json::UInt>(doc.pages.size());
    Json::Value pages(Json::arrayValue);
    for (const PageInfo& p : doc.pages) {
        Json::Value page(Json::objectValue);
        page["width"] = p.width;
        page["height"] = p.height;
        // A page that did not load keeps its entry, so the position in the array still gives the
        // page number; the key is written only in that case.
        if (!p.loaded) page["loaded"] = false;
        if (!p.annots.empty()) {
            Json::Value annots(Json::objectValue);
            for (const auto& [type, count] : p.annots)
                annots[type] = count;
            page["annotations"] = annots;
        }
        pages.append(page);
    }
    entry["pages"] = pages;
    Json::Value metadata(Json::objectValue);
    // Each table entry holds a pointer to a metadata member with its key and label, so this loop
    // and the one in PrintDocument cover the same fields in the same order.
    for (const MetadataField& f : MetadataFields())
        if (!(doc.metadata.*f.field).IsEmpty())
            metadata[f.key] = JsonText((doc.metadata.*f.field).view());
    if (doc.metadata.customDatas.GetCount() > 0) {
        Json::Value custom(Json::objectValue);
        // The name goes through the same conversion as the values before it serves as a key.
        // Should two names convert to the same text, the later value replaces the earlier.
        for (const auto& [name, value] : doc.metadata.customDatas.Snapshot())
            custom[JsonText(name.view()).asString()] = JsonText(value.view());
        metadata["custom"] = custom;
    }
    entry["metadata"] = metadata;
    Json::Value permissions(Json::objectValue);
    // Mask and copies are written even when nothing is restricted; the text form prints them only
    // if Restricts() says so.
    permissions["mask"] = doc.permissions;
    permissions["copies"] = doc.copies;
    if (doc.hasPeriod) {
        permissions["startDate"] = JsonText(doc.validFrom.view());
        permissions["endDate"] = JsonText(doc.validTo.view());
    }
    entry["permissions"] = permissions;
    // A negative count means there is none to give; 0 is a real count and is written.
    if (doc.outlineItems >= 0) entry["outlineItems"] = doc.outlineItems;
    entry["signatures"] = SignaturesJson(doc.signatures);
    if (!doc.customTags.empty()) entry["customTags"] = CustomTagsJson(doc.customTags);
    return entry;
}

// Appends value as printf's "%.2f" writes it (to_chars is held to that), without printf's
// cost on documents of thousands of pages.
void AppendFixed2(std::string& out, double value) {
    // The largest double has 309 digits before the point; with a sign, the point and two decimals
    // that makes 313 characters.
    char buffer[400];  // room for the longest double
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    // On an error nothing is appended, as the buffer then holds no usable text.
    if (error == std::errc()) out.append(buffer, end);
}

// Compares the bits because == does not fit the printed text: 0.0 and -0.0 are equal but print as
// "0.00" and "-0.00", while a NaN differs from itself and would have its text made anew for each
// page.
bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// "  page N: W x H mm" for every page, in one piece. Pages mostly share one size: its text is
// made once for each run of pages of that size.
std::string PageLines(const std::vector<PageInfo>& pages) {
    std::string lines;
    // A line such as "  page 12: 210.00 x 297.00 mm" takes 30 characters with its line end, so 32
    // for each page mostly avoids growing the string. Longer lines still fit, since it grows when
    // needed.
    lines.reserve(pages.size() * 32);
    // The largest 64-bit number has 20 digits, so to_chars cannot run out of room and its error is
    // not looked at.
    char number[24];
    std::string size;
    for (size_t i = 0; i < pages.size(); ++i) {
        lines += "  page ";
        lines.append(number, std::to_chars(number, number + sizeof number, i + 1).ptr);
        // The test for the first page comes first: it makes the initial text and keeps pages[i -
        // 1] from reaching before the start. For later pages, size still holds the text of the
        // page before.
        if (i == 0 || !SameBits(pages[i].width, pages[i - 1].width) ||
            !SameBits(pages[i].height, pages[i - 1].height)) {
            size = ": ";
            AppendFixed2(size, pages[i].width);
            size += " x ";
            AppendFixed2(size, pages[i].height);
            size += " mm\n";
        }
        lines += size;
    }
    return lines;
}

// The document index is printed from 0, as in the failure messages of RunInfo, while pages are
// numbered from 1.
void PrintDocument(size_t index, const DocumentInfo& doc) {
    std::printf("document %zu: %zu pages\n", index, doc.pages.size());
    for (const MetadataField& f : MetadataFields())
        if (!(doc.metadata.*f.field).IsEmpty())
            std::printf("  %-16s%s\n", (std::string(f.label) + ":").c_str(),
                        Shown((doc.metadata.*f.field).view()).c_str());
    if (doc.metadata.customDatas.GetCount() > 0) {
        // As pdfinfo -custom: every entry the document's creator added, by its own name.
        std::printf("  CustomData:\n");
        for (const auto& [name, value] : doc.metadata.customDatas.Snapshot())
            std::printf("    %s: %s\n", Shown(name.view()).c_str(), Shown(value.view()).c_str());
    }
    if (doc.Restricts()) {
        std::string names;
        // Names the nine lowest bits that are set: a mask of 5 has bits 0 and 2, so the names at 0
        // and 2 are joined by a space. Higher bits show only in the number, and with none of the
        // nine set the list reads "none".
        for (int bit = 0; bit < 9; ++bit)
            if (doc.permissions & (1 << bit))
                names += std::string(names.empty() ? "" : " ") + kPermissionNames[bit];
        std::printf("  %-16s%d (%s)\n", "Permissions:", doc.permissions,
                    names.empty() ? "none" : names.c_str());
        // -1 is the value for which no line is printed; the JSON passes it on as it is.
        if (doc.copies != -1) std::printf("  %-16s%d\n", "Copies:", doc.copies);
        if (doc.hasPeriod)
            std::printf("  %-16s%s to %s\n", "ValidPeriod:", Shown(doc.validFrom.view()).c_str(),
                        Shown(doc.validTo.view()).c_str());
    }
    if (doc.outlineItems >= 0) std::printf("  %-16s%d items\n", "Outlines:", doc.outlineItems);
    PrintSignatures(doc.signatures);
    const std::string lines = PageLines(doc.pages);
    // Goes through the same stdout buffer as the printf calls, so the pages follow the signatures.
    std::fwrite(lines.data(), 1, lines.size(), stdout);
}

// The tool ends when the command does, and the exit gives back at once what freeing a
// package of thousands of pages takes milliseconds to. Nothing is left to write: info only
// reads. Held in a global, where leak checkers look.
void LeaveToExit(std::unique_ptr<quire::OFDPackage> package) {
    // volatile keeps the store although nothing reads it back. There is one slot, so a second call
    // would lose hold of the first package.
    [[maybe_unused]] static quire::OFDPackage* volatile left = nullptr;
    left = package.release();
}

int RunInfo(const Command& command, const ParsedArgs& args) {
    InputPackage input;
    std::shared_ptr<QVJson> options;
    // Any status other than zero ends the command with that status.
    if (const int status = PrepareInput(command, args, input, options)) return status;
    const bool json = args.Has(kJson);
    // Every page's size is read: the threads for that start while the package is read.
    if (!options) options = QVJsonFactory::CreateObject();
    options->SetBool("PageHeadsAhead", true);

    // The library is given this object's address, so it must live until QVUninitQuire; each way
    // out after this point makes that call.
    ToolContext context;
    QVInitQuire(&context);
    Json::Value root = JsonDocument();
    // Told before any credential is tried; a file that is no package says so when it is opened.
    bool described = false;
    // The callback may get a null pointer, when there is no protection to describe. described
    // remembers which it was, for the case that the package then fails to open.
    std::unique_ptr<quire::OFDPackage> package(
        input.OpenDescribed(&context, options, [&](const quire::ProtectionInfo* protection) {
            described = protection != nullptr;
            if (!described) return;
            if (json)
                root["protection"] = ProtectionJson(*protection);
            else
                PrintProtection(*protection);
        }));
    // The options hold a copy of the secrets: they go as soon as the package is open.
    options.reset();
    if (!package) {
        // What was learned before the failure is still worth giving: the JSON then holds the
        // protection without version or documents. If nothing was described, stdout stays empty.
        if (json && described) std::fputs(WriteJson(root).c_str(), stdout);
        context.PrintFailure(command.name, input.Subject());
        QVUninitQuire();
        return kExitFailure;
    }

    // Sized at once, so a document that cannot be loaded keeps a default entry and the others keep
    // their index in the output.
    std::vector<DocumentInfo> documents(static_cast<size_t>(package->DocumentCount()));
    bool complete = true;
    for (size_t d = 0; d < documents.size(); ++d) {
        const std::string subject = input.Subject() + ": document " + std::to_string(d);
        // Drops what was reported earlier, so that it is not told again as this document's
        // failure.
        context.ClearReport();
        IG_Document* document = package->LoadDocument(static_cast<int>(d), -1);
        if (!document) {
            context.PrintFailure(command.name, subject,
                                 {QVError::kLoadFailed, "the document cannot be loaded"});
            complete = false;
            continue;
        }
        // The call stands left of && on purpose: with complete first, one earlier failure would
        // skip reading every document after it.
        complete =
            ReadDocumentInfo(document, documents[d],
                             [&](int number) {
                                 context.PrintFailure(
                                     command.name, subject + " page " + std::to_string(number),
                                     {QVError::kLoadFailed, "the page cannot be loaded"});
                                 // Cleared after each page, so the next page's message does not
                                 // carry this one's cause.
                                 context.ClearReport();
                             }) &&
            complete;
    }
    const std::string version = std::string(package->Version().c_str());

    if (json) {
        root["version"] = JsonText(version);
        Json::Value list(Json::arrayValue);
        for (const DocumentInfo& doc : documents)
            list.append(DocumentJson(doc));
        root["documents"] = list;
        std::fputs(WriteJson(root).c_str(), stdout);
    } else {
        std::printf("version: %s\n", Shown(version).c_str());
        std::printf("documents: %zu\n", documents.size());
        for (size_t d = 0; d < documents.size(); ++d)
            PrintDocument(d, documents[d]);
    }
    // Must come before the function ends: the local pointer would otherwise destroy the package on
    // return, after QVUninitQuire. The documents have been printed by then, so nothing needs the
    // package any more.
    LeaveToExit(std::move(package));
    QVUninitQuire();
    return complete ? kExitSuccess : kExitFailure;
}

}  // namespace

// Takes exactly one operand, the package to describe.
Command InfoCommand() {
    return {"info",
            "info [options] FILE",
            "print how a package is protected, its version, documents, metadata and page sizes",
            {{kJson, "json", 0, nullptr, "one JSON document"}},
            true,
            1,
            1,
            kExitFailure,
            &RunInfo};
}

}  // namespace quire_tool
