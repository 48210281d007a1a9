// JSON forms of the geometry types, shared by every ToJson/FromJson of the library.
//
//   rectangle: {"Left": l, "Top": t, "Right": r, "Bottom": b}   (millimetres)
//   matrix:    {"A": a, "B": b, "C": c, "D": d, "E": e, "F": f}  (as CCA_Matrix)
//
// Readers take every member as a finite number; a missing member, another type or a
// non-finite value make them return false and leave the output unchanged.
#pragma once

#include "platform/base/ca_geometry.h"
#include "platform/utility/qv_json.h"

class QVJsonWriter;

class QVJsonHelper {
public:
    static QVJson FromRectF(const CCA_GRect& rect);
    static bool ToRectF(const QVJson& json, CCA_GRect& rect);
    static bool ToRectF(const QVSharedPtr<const QVJson>& json, CCA_GRect& rect) {
        return json && ToRectF(*json, rect);
    }

    static QVJson FromMatrix(const CCA_Matrix& matrix);
    // The same forms, written.
    static void WriteRectF(QVJsonWriter& out, const CCA_GRect& rect);
    static void WriteMatrix(QVJsonWriter& out, const CCA_Matrix& matrix);
    static bool ToMatrix(const QVJson& json, CCA_Matrix& matrix);
    static bool ToMatrix(const QVSharedPtr<const QVJson>& json, CCA_Matrix& matrix) {
        return json && ToMatrix(*json, matrix);
    }
};
