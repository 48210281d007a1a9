// The security registry without a crypto plug-in: no object is ever made, the report names
// the missing plug-in, and removing what is not there is harmless.
#include <gtest/gtest.h>

#include "host/context/host_context.h"
#include "src/security/ofd_security.h"

namespace {

TEST(SecurityRegistry, WithoutAPluginCreateReportsAndRegistersNothing) {
    quire_host::RecordingContext context;
    EXPECT_EQ(quire::OFD_Security::CreateSecurity(&context, nullptr), nullptr);
    const auto reports = context.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, 0x100000eu);
    EXPECT_EQ(reports[0].message, "OFD_Security::GetOecPlugin failed");
    EXPECT_EQ(quire::OFD_Security::GetSecurity(&context), nullptr);
    EXPECT_EQ(quire::SecurityRegistrySize(), 0);
}

TEST(SecurityRegistry, RemovingAnUnknownContextChangesNothing) {
    quire_host::RecordingContext context;
    quire::OFD_Security::RemoveSecurity(&context);
    quire::OFD_Security::RemoveSecurity(nullptr);
    EXPECT_EQ(quire::OFD_Security::GetSecurity(&context), nullptr);
    EXPECT_TRUE(context.Reports().empty());
}

TEST(SecurityObject, AnswersEmptyWithoutAPackageAndSharesOnlyOwnedObjects) {
    auto owned = std::make_shared<quire::OFD_Security>(nullptr);
    EXPECT_EQ(quire::OFD_Security::Share(owned.get()), owned);
    EXPECT_EQ(quire::OFD_Security::Share(nullptr), nullptr);
    quire::OFD_Security unowned(nullptr);
    EXPECT_EQ(quire::OFD_Security::Share(&unowned), nullptr);
    EXPECT_EQ(owned->GetSecType(), IG_SecType_None);
    EXPECT_FALSE(owned->SetSecParameter(IG_SecType_Envelope, "a", "b"));
    EXPECT_EQ(owned->DecryptToFile(nullptr, nullptr, nullptr), -1);
    EXPECT_FALSE(quire::OFD_Security::DecryptPackage(nullptr, nullptr, nullptr));
}

}  // namespace
