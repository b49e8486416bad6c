// The model conversion rows, in the order they are written, and the conversions that still answer
// "not converted".
#include "engine/model/model_conversion_tables.h"

namespace varo {
namespace model_conversion_detail {
// Like the functions down to ConvertSecond14, this ignores its arguments and returns 0, so
// destination keeps its old bytes and the caller has to read 0 as nothing written. Each row has a
// function of its own, so one id can be given a real conversion without changing what another id
// does.
uint32_t ConvertFirst1(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst3(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst4(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst5(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst16(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst17(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst18(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst19(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst20(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst21(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst22(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst15(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst27(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertFirst28(const void*, void*, uint32_t) {
    return 0;
}
// The second table has its own functions even for ids the first one also lists, such as 1 and 3,
// so the same id may convert differently by table.
uint32_t ConvertSecond1(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond2(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond3(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond4(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond5(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond6(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond7(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond8(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond9(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond11(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond12(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond13(const void*, void*, uint32_t) {
    return 0;
}
uint32_t ConvertSecond14(const void*, void*, uint32_t) {
    return 0;
}
// A row's index is not its id, and 15 follows 22, so the rows are unsorted and need a linear
// search. The size comes from the header: a row removed without lowering kModelConversionCount1
// would leave a trailing {0, null} row that id 0 would match.
constexpr ModelConversionRow kFirstRows[kModelConversionCount1] = {
    {1, &ConvertFirst1},   {3, &ConvertFirst3},   {4, &ConvertFirst4},   {5, &ConvertFirst5},
    {16, &ConvertFirst16}, {17, &ConvertFirst17}, {18, &ConvertFirst18}, {19, &ConvertFirst19},
    {20, &ConvertFirst20}, {21, &ConvertFirst21}, {22, &ConvertFirst22}, {15, &ConvertFirst15},
    {27, &ConvertFirst27}, {28, &ConvertFirst28},
};
// There is no row for id 10, so id 11 sits at index 9.
constexpr ModelConversionRow kSecondRows[kModelConversionCount2] = {
    {1, &ConvertSecond1},   {2, &ConvertSecond2},   {3, &ConvertSecond3},   {4, &ConvertSecond4},
    {5, &ConvertSecond5},   {6, &ConvertSecond6},   {7, &ConvertSecond7},   {8, &ConvertSecond8},
    {9, &ConvertSecond9},   {11, &ConvertSecond11}, {12, &ConvertSecond12}, {13, &ConvertSecond13},
    {14, &ConvertSecond14},
};
}  // namespace model_conversion_detail

// The array carries no length; walk it with kModelConversionCount1.
const ModelConversionRow* GetModelConversionTable1() {
    return model_conversion_detail::kFirstRows;
}
const ModelConversionRow* GetModelConversionTable2() {
    return model_conversion_detail::kSecondRows;
}

ModelValueConvertFn FindModelConversion(uint32_t table, uint32_t typeId) {
    const ModelConversionRow* rows = table == 1   ? model_conversion_detail::kFirstRows
                                     : table == 2 ? model_conversion_detail::kSecondRows
                                                  : nullptr;
    // Any table number but 1 gets the second count, so the null check below must stay ahead of the
    // loop.
    const uint32_t count = table == 1 ? kModelConversionCount1 : kModelConversionCount2;
    if (rows == nullptr) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        // Table 1 with id 15 matches at index 11; table 2 with id 10 passes all 13 rows and ends
        // in null.
        if (rows[i].typeId == typeId) return rows[i].convert;
    }
    return nullptr;
}

}  // namespace varo
