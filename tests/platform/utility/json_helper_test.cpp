/*
 * Checks that rectangles and matrices survive being turned into JSON text and parsed back, and
 * that a failed conversion returns false without touching the caller's value.
 */
#include "platform/utility/qv_json_helper.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonHelper, RectAndMatrixRoundTripThroughText) {
    const CCA_GRect rect(10.5f, 20.25f, 110.1f, 0.3f);
    const CCA_Matrix matrix(0.5f, 0.1f, -0.1f, 0.5f, 12.7f, -3.3f);
    QVJson object;
    object.SetValue("Boundary", QVJsonHelper::FromRectF(rect));
    object.SetValue("CTM", QVJsonHelper::FromMatrix(matrix));
    const QVSharedPtr<const QVJson> parsed =
        QVJsonFactory::ParseJsonString(object.ToString().view());
    ASSERT_NE(parsed, nullptr);

    CCA_GRect rect_back;
    ASSERT_TRUE(QVJsonHelper::ToRectF(parsed->GetObject("Boundary"), rect_back));
    EXPECT_EQ(rect_back, rect);
    CCA_Matrix matrix_back;
    ASSERT_TRUE(QVJsonHelper::ToMatrix(parsed->GetObject("CTM"), matrix_back));
    EXPECT_EQ(matrix_back, matrix);
    // The widened float is expected, not the double 12.7, so the text must carry enough digits to
    // restore it.
    EXPECT_DOUBLE_EQ(parsed->GetObject("CTM")->GetDouble("E", 0), 12.7f);
}

TEST(JsonHelper, IncompleteOrWrongFormsLeaveTheOutputUnchanged) {
    const char* bad_rects[] = {
        R"({"Left":1,"Top":2,"Right":3})",
        R"({"Left":1,"Top":2,"Right":3,"Bottom":"4"})",
        R"({"Left":1,"Top":2,"Right":3,"Bottom":1e60})",
        R"([1,2,3,4])",
    };
    for (const char* text : bad_rects) {
        SCOPED_TRACE(text);
        const QVSharedPtr<const QVJson> json = QVJsonFactory::ParseJsonString(text);
        ASSERT_NE(json, nullptr);
        // Preset to a value that none of the inputs contains, so a partial write would show.
        CCA_GRect rect(9, 9, 9, 9);
        EXPECT_FALSE(QVJsonHelper::ToRectF(json, rect));
        EXPECT_EQ(rect, CCA_GRect(9, 9, 9, 9));
    }
    CCA_Matrix m(2, 0, 0, 2, 0, 0);
    EXPECT_FALSE(QVJsonHelper::ToMatrix(QVSharedPtr<const QVJson>(), m));
    // The argument is a valid object, but it has a rectangle's members, not a matrix's.
    EXPECT_FALSE(QVJsonHelper::ToMatrix(QVJsonHelper::FromRectF({}), m));
    EXPECT_EQ(m, CCA_Matrix(2, 0, 0, 2, 0, 0));
}

}  // namespace
