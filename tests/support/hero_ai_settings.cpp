/*
 * Writes a one-phase AI settings file, then swaps the hero's AI file name list for a single record
 * that names it. The destructor undoes the swap before it removes the file. The swapped-in record
 * is a member and points into m_name, so the scope must outlive its use.
 */
#include "tests/support/hero_ai_settings.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/game_data_root.h"
#include "game/data/record_lookups.h"
#include "tests/support/test_data.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {

// The path and the key are both built from m_name, so it has to stay declared ahead of them.
HeroAiSettingsScope::HeroAiSettingsScope(uint32_t phaseId)
    : m_name("frames_foe_" + std::to_string(std::random_device{}())),
      m_folder(BuildRootPath() + "/data/common/battle"),
      m_file(m_folder + "/ai/" + m_name + "_ai.cfg.bin"),
      m_key(CalcNameHash(m_name.c_str())) {
    cfgw::Writer settings;
    settings.Entry("BTL_PHASE_DATA_LIST_BEG").Int(1);
    settings.Entry("BTL_PHASE_DATA").Int(static_cast<int32_t>(phaseId));
    const std::vector<uint8_t> image = settings.Build();
    // Again when the other run removed the empty folder between the two steps.
    for (int attempt = 0; attempt < 3 && !std::filesystem::exists(m_file); ++attempt) {
        std::error_code ignored;
        std::filesystem::create_directories(m_folder + "/ai", ignored);
        std::ofstream out(m_file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    auto* params = root != nullptr ? root->GetTable<vesk::GDSCharaParam>(vesk::GameDataSlot::CharaParam) : nullptr;
    const vesk::CHARA_PARAM_INFO* hero = vesk::GetCharaParam(CalcNameHash("para_test_hero"));
    // Its enemy record would name the AI first: the sample hero has none.
    if (params == nullptr || hero == nullptr || hero->battleParams == nullptr || hero->enemyParams != nullptr ||
        !std::filesystem::exists(m_file)) {
        // Leaving here keeps m_index null: IsReady is false, and the destructor has only the file
        // and folders to remove.
        return;
    }
    auto& names = params->m_aiFileNames[vesk::GDSCharaParam::kExtAi];
    m_keptRecords = names.Data();
    m_keptCount = names.GetCount();
    m_record = vesk::AiFileNameRecord{m_name.c_str(), m_key};
    names.Init(&m_record, 1);
    m_index = &hero->battleParams->aiFileNameIndex;
    // The list now holds one record, so index 0 selects it.
    m_keptIndex = *m_index;
    *m_index = 0;
}

HeroAiSettingsScope::~HeroAiSettingsScope() {
    if (m_index != nullptr) {
        *m_index = m_keptIndex;
        // Looked up again, so a root or table that is gone by now is skipped.
        vesk::GameDataRoot* root = vesk::GetGameDataRoot();
        if (auto* params = root != nullptr ? root->GetTable<vesk::GDSCharaParam>(vesk::GameDataSlot::CharaParam) : nullptr) {
            params->m_aiFileNames[vesk::GDSCharaParam::kExtAi].Init(m_keptRecords, m_keptCount);
        }
    }
    // Removing a folder that still holds files fails into this error code without throwing, so
    // another run's files stay. The inner folder goes first.
    std::error_code notEmpty;
    std::filesystem::remove(m_file, notEmpty);
    std::filesystem::remove(m_folder + "/ai", notEmpty);
    std::filesystem::remove(m_folder, notEmpty);
}

}  // namespace varo::test
