// Readers of what engine/file/file_operate.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/file/file_operate.h"

namespace varo {

struct CriFileOperatePeek {
    static const CCriFileOperate::BinderList& GetBinderList(const CCriFileOperate& o) {
        return o.m_binderList;
    }
};

}  // namespace varo
