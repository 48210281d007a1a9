// An entry's security parameters and its security extension (permissions, runtime
// watermarks, free parameters) as the host reads and changes them.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "src/security/document_protector.h"
#include "src/security/ofd_security.h"

namespace quire {
namespace {

// Parameters that carry the entry's key or say how to open it: a generic set never changes
// them.
constexpr std::array<std::string_view, 3> kKeyBearing = {"encryptSeed", "encryptType",
                                                         "providerName"};

bool IsKeyBearing(std::string_view name) {
    return std::find(kKeyBearing.begin(), kKeyBearing.end(), name) != kKeyBearing.end();
}

bool RefusesParameters(IG_SecType type) {
    return type == IG_SecType_BlockEncrypt || type == IG_SecType_Envelope;
}

bool KeptByClear(IG_SecType type, std::string_view name) {
    if (type == IG_SecType_TakeAway || type == IG_SecType_AuthorityServer)
        return name == "company" || name == "providerName" || name == "encryptSeed" ||
               name == "encryptType" || name == "version";
    if (type == IG_SecType_SMBusiness) return name == "MBStatus";
    return false;
}

void ApplyExtension(COFD_ExtendedData& ext, const QVJson& json) {
    if (const auto permission = json.GetObject("Permission")) {
        COFD_SecPermissions* p = ext.CreatePermissions();
        OFD_EachPermission(*p, [&](const char* name, auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>)
                value = permission->GetBool(name, value);
            else if constexpr (std::is_same_v<T, int>)
                value = permission->GetInt(name, value);
            else
                value = permission->GetString(name, value).str();
        });
    }
    if (const auto watermarks = json.GetArray("Watermark")) {
        ext.RemoveAllRunTimeWatermarks();
        for (int i = 0; i < watermarks->Size(); ++i) {
            const auto group = watermarks->At(i);
            if (!group || !group->IsObject()) continue;
            COFD_RunTimeWatermark w;
            w.type = group->GetString("Type", "");
            if (const auto items = group->GetArray("Parameter"))
                for (int j = 0; j < items->Size(); ++j) {
                    const auto item = items->At(j);
                    if (!item || !item->IsObject()) continue;
                    w.items.push_back({item->GetString("Name", ""), item->GetString("Type", ""),
                                       CA_UTF8ToWide(item->GetString("AttrValue", "").view()),
                                       CA_UTF8ToWide(item->GetString("Value", "").view())});
                }
            ext.AddRunTimeWatermark(std::move(w));
        }
    }
    if (const auto params = json.GetObject("Parameter")) {
        ext.Parameters().clear();
        for (const CCA_String& key : params->Keys())
            ext.Parameters()[key.str()] = params->GetString(key.view(), "").str();
    }
}

QVJson ExtensionToJson(COFD_ExtendedData& ext) {
    QVJson out = QVJson::MakeObject();
    if (COFD_SecPermissions* p = ext.GetPermissions()) {
        QVJson permission = QVJson::MakeObject();
        OFD_EachPermission(*p, [&](const char* name, auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>)
                permission.SetBool(name, value);
            else if constexpr (std::is_same_v<T, int>)
                permission.SetInt(name, value);
            else
                permission.SetString(name, value);
        });
        out.SetValue("Permission", permission);
    }
    QVJson params = QVJson::MakeObject();
    for (const auto& [name, value] : ext.Parameters())
        params.SetString(name, value);
    out.SetValue("Parameter", params);
    if (!ext.GetRunTimeWatermarks().empty()) {
        QVJson groups = QVJson::MakeArray();
        for (const COFD_RunTimeWatermark& w : ext.GetRunTimeWatermarks()) {
            QVJson group = QVJson::MakeObject();
            group.SetString("Type", w.type.view());
            QVJson items = QVJson::MakeArray();
            for (const COFD_WatermarkItem& item : w.items) {
                QVJson i = QVJson::MakeObject();
                i.SetString("Type", item.type.view());
                i.SetString("Name", item.name.view());
                i.SetString("Value", CA_WideToUTF8(item.value).view());
                i.SetString("AttrValue", CA_WideToUTF8(item.attr_value).view());
                items.Append(i);
            }
            group.SetValue("Parameter", items);
            groups.Append(group);
        }
        out.SetValue("Watermark", groups);
    }
    return out;
}

}  // namespace

std::shared_ptr<QVJson> OFD_Security::GetSecParameter(IG_SecType type) {
    auto out = QVJsonFactory::CreateObject();
    const int index = FindEncryptEntryIndex(type);
    if (index < 0) return out;
    for (const auto& [name, value] : protector_->GetEncryptParameters(index))
        out->SetString(name, value);
    return out;
}

CCA_String OFD_Security::GetSecParameter(IG_SecType type, const CCA_String& name) {
    const int index = FindEncryptEntryIndex(type);
    return index >= 0 ? protector_->GetEncryptParameter(index, name) : CCA_String();
}

bool OFD_Security::SetSecParameter(IG_SecType type, const CCA_String& name,
                                   const CCA_String& value) {
    if (RefusesParameters(type)) return false;
    if (IsKeyBearing(name.view())) {
        CA_LogWarning("SetSecParameter: %s carries the entry's key and is not changed",
                      name.c_str());
        return false;
    }
    const int index = FindEncryptEntryIndex(type);
    return index >= 0 && protector_->SetEncryptParameter(name, value, index);
}

bool OFD_Security::SetSecParameter(IG_SecType type, std::shared_ptr<const QVJson> json) {
    if (RefusesParameters(type) || !json || !json->IsObject()) return false;
    const int index = FindEncryptEntryIndex(type);
    if (index < 0) return false;
    // Checked before anything is cleared: the key-bearing parameters may only be repeated.
    for (const CCA_String& key : json->Keys())
        if (IsKeyBearing(key.view()) &&
            json->GetString(key.view(), "") != protector_->GetEncryptParameter(index, key)) {
            CA_LogWarning("SetSecParameter: %s carries the entry's key and is not changed",
                          key.c_str());
            return false;
        }
    ClearSecParameter(type);
    for (const CCA_String& key : json->Keys())
        if (!IsKeyBearing(key.view()))
            protector_->SetEncryptParameter(key, json->GetString(key.view(), ""), index);
    return true;
}

bool OFD_Security::RemoveSecParameter(IG_SecType type, const CCA_String& name) {
    if (RefusesParameters(type) || IsKeyBearing(name.view())) return false;
    const int index = FindEncryptEntryIndex(type);
    return index >= 0 && protector_->RemoveEncryptParameter(name, index);
}

void OFD_Security::ClearSecParameter(IG_SecType type) {
    const int index = FindEncryptEntryIndex(type);
    if (index < 0) return;
    for (const auto& [name, value] : protector_->GetEncryptParameters(index))
        if (!KeptByClear(type, name)) protector_->RemoveEncryptParameter(name, index);
}

std::shared_ptr<QVJson> OFD_Security::GetEncryptInfoParam(IG_SecType type) {
    auto out = QVJsonFactory::CreateObject();
    const int index = FindEncryptEntryIndex(type);
    if (index < 0) return out;
    static constexpr std::pair<const char*, const char*> kKeys[] = {
        {"DocGUID", "DocGUID"},
        {"DocEncData", "DocEncData"},
        {"OfflineDocEncData", "OfflineDocEncData"},
        {"CreatorName", "CreatorName"},
        {"company", "Company"},
        {"version", "Version"}};
    for (const auto& [name, key] : kKeys) {
        const CCA_String value = protector_->GetEncryptParameter(index, name);
        if (!value.IsEmpty()) out->SetString(key, value.view());
    }
    return out;
}

std::shared_ptr<QVJson> OFD_Security::GetSecExtendToJson(IG_SecType type) {
    COFD_ExtendedData* ext = GetExtendProperty(type);
    if (!ext) return QVJsonFactory::CreateObject();
    return std::make_shared<QVJson>(ExtensionToJson(*ext));
}

void ApplySecExtension(COFD_ExtendedData& ext, const QVJson& json) {
    ApplyExtension(ext, json);
}

bool OFD_Security::SetSecExtendFromJson(IG_SecType type, std::shared_ptr<const QVJson> json) {
    if (type != IG_SecType_TakeAway && type != IG_SecType_AuthorityServer &&
        type != IG_SecType_SMBusiness)
        return false;
    COFD_Encrypt* entry = GetOFDEncrypt(type);
    // Stored only encrypted, through the handle that opened the entry.
    if (!entry || !json || !entry->HasPlugin()) return false;
    const int index = FindEncryptEntryIndex(type);
    const bool had = entry->GetExtendedData() != nullptr;
    if (!had) entry->SetExtendedData(std::make_unique<COFD_ExtendedData>(), entry->GetEncryptDir());
    COFD_ExtendedData* ext = entry->GetExtendedData();
    const std::string before = ext->Serialise();
    ApplyExtension(*ext, *json);
    if (protector_->UpdateExtendedData(index) == 0) return true;
    // Not stored encrypted: the entry keeps what it had.
    if (had)
        ext->Parse(before);
    else
        entry->SetExtendedData(nullptr, entry->GetEncryptDir());
    CA_LogError("SetSecExtendFromJson: the extended data cannot be stored");
    return false;
}

}  // namespace quire
