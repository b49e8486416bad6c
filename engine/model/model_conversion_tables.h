// The model code's two value conversion tables: {type id, conversion} pairs written before the
// main code (ids 1, 3, 4, 5, 16 to 22, 15, 27, 28 in the first; 1 to 9 and 11 to 14 in the
// second), in that order. A conversion answers 0 ("not converted") until the model code fills it
// in place; an id without a row has no conversion.
#pragma once

#include <cstdint>

namespace varo {

// Converts count values of the row's type from source to destination; the bytes written, 0 when
// nothing was converted.
using ModelValueConvertFn = uint32_t (*)(const void* source, void* destination, uint32_t count);
struct ModelConversionRow {
    uint32_t typeId;
    ModelValueConvertFn convert;
};

inline constexpr uint32_t kModelConversionCount1 = 14;
inline constexpr uint32_t kModelConversionCount2 = 13;
const ModelConversionRow* GetModelConversionTable1();
const ModelConversionRow* GetModelConversionTable2();
// The conversion of typeId in a table (1 or 2); null for an absent id or another table number.
ModelValueConvertFn FindModelConversion(uint32_t table, uint32_t typeId);

}  // namespace varo
