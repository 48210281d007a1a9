// The security registry: without a crypto plug-in no object is ever made and the report names
// the missing plug-in; registered objects live as long as the packages that use them.
#include "src/security/ofd_security.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/context/host_context.h"
#include "platform/ofd/ofd_package.h"
#include "quire/entry_points.h"
#include "src/model/package.h"

namespace {

TEST(SecurityRegistry, WithoutAPluginCreateReportsAndRegistersNothing) {
    quire_host::RecordingContext context;
    EXPECT_EQ(quire::OFD_Security::CreateSecurity(&context, nullptr), nullptr);
    const auto reports = context.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, 0x100000eu);
    // The Part of the message a host may look for, then where the search looked.
    EXPECT_EQ(reports[0].message.rfind("OFD_Security::GetOecPlugin failed: ", 0), 0u)
        << reports[0].message;
    EXPECT_NE(reports[0].message.find("point OecDir"), std::string::npos) << reports[0].message;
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

// Registered objects as a crypto plug-in would make them, to follow their lifetimes.
TEST(SecurityRegistry, ReplacedAndRemovedObjectsLiveExactlyAsLongAsTheirPackages) {
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    auto first = std::make_shared<quire::OFD_Security>(nullptr);
    std::weak_ptr<quire::OFD_Security> first_alive = first;
    quire::OFD_Security* first_raw = quire::OFD_Security::Register(&context, std::move(first));
    ASSERT_NE(first_raw, nullptr);
    EXPECT_EQ(quire::OFD_Security::GetSecurity(&context), first_raw);

    auto* model = new COFD_Package();
    ASSERT_EQ(model->CreateNewPackage(CCA_WString()), 0);
    auto package = std::make_unique<quire::OFDPackage>(model, first_raw, nullptr);

    // A second open on the same context replaces the entry; the first package keeps its own.
    auto second = std::make_shared<quire::OFD_Security>(nullptr);
    std::weak_ptr<quire::OFD_Security> second_alive = second;
    quire::OFD_Security* second_raw = quire::OFD_Security::Register(&context, std::move(second));
    EXPECT_EQ(quire::OFD_Security::GetSecurity(&context), second_raw);
    EXPECT_FALSE(first_alive.expired());
    EXPECT_EQ(package->GetSecurity(), first_raw);

    // Removing the entry destroys the object no package holds.
    quire::OFD_Security::RemoveSecurity(&context);
    EXPECT_TRUE(second_alive.expired());
    EXPECT_EQ(quire::OFD_Security::GetSecurity(&context), nullptr);
    EXPECT_EQ(quire::SecurityRegistrySize(), 0);
    EXPECT_FALSE(first_alive.expired());
    package.reset();
    EXPECT_TRUE(first_alive.expired());
    QVUninitQuire();
}

TEST(SecurityRegistry, AnObjectStillRegisteredLetsGoOfItsClosedPackage) {
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    auto* model = new COFD_Package();
    ASSERT_EQ(model->CreateNewPackage(CCA_WString()), 0);
    quire::OFD_Security* security =
        quire::OFD_Security::Register(&context, std::make_shared<quire::OFD_Security>(model));
    {
        quire::OFDPackage package(model, security, nullptr);
        EXPECT_EQ(security->GetOFDPackage(), model);
    }
    ASSERT_EQ(quire::OFD_Security::GetSecurity(&context), security);
    EXPECT_EQ(security->GetOFDPackage(), nullptr);
    EXPECT_EQ(quire::OFD_Security::Register(&context, nullptr), nullptr);
    EXPECT_EQ(
        quire::OFD_Security::Register(nullptr, std::make_shared<quire::OFD_Security>(nullptr)),
        nullptr);
    quire::OFD_Security::RemoveSecurity(&context);
    QVUninitQuire();
}

}  // namespace
