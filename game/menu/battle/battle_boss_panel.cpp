// The battle screen's boss panel (see CMenuBattle in battle_hud_menus.h): which boss it shows,
// its layers, the HP bar with the second gauge of a miasma-guarded boss, and the name text in the
// colour of the level difference.
#include <algorithm>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/resource_group.h"
#include "engine/object/object.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/record_lookups.h"
#include "game/menu/battle/battle_hud_link.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_icon_swap.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace battle_boss_panel_detail {

constexpr uint32_t kBossBarEntry = "boss_hp_bar"_h;
constexpr uint32_t kBossBarNode = "_pos_boss_bar"_h;
constexpr uint32_t kDefaultSet = "Default"_h;
// The bar's move speed and the scale of its trailing track, as the layout's rate animation takes them.
constexpr float kBossBarMove = 60.0f;
constexpr float kBossTrailScale = 1.0f / 30.0f;

// A closed layer with a request waiting on its first track still counts as up, so the panel does
// not treat a layer that is about to play as free.
bool BossLayerUp(const varo::CMenuLayerObject& layer) {
    return !layer.IsClosed() || layer.m_tracks[0].request != 0;
}

// Null when the layer, its model or the rate control is missing; callers then keep their numbers
// without drawing.
varo::CMenuRateAnimeCtrl* BossRateCtrl(varo::CMenuLayerObject* layer) {
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    return model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                            : nullptr;
}

void PlayBossSound(uint32_t cue) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, nullptr);
}

}  // namespace battle_boss_panel_detail

using namespace battle_boss_panel_detail;

// A boss that still stands never shows less than the tuned minimum. With a minimum of 0.02, 1 of
// 1000 HP gives 0.02 instead of 0.001, while a fallen boss may reach 0. A maximum of 0 counts as
// full, which also avoids the division.
float CMenuBattle::BossHpRate(uint32_t curHp, uint32_t maxHp, bool down) {
    if (maxHp == 0) return 1.0f;
    const float rate = static_cast<float>(curHp) / static_cast<float>(maxHp);
    const float least = GetBattleGlobalParam().hpBarViewMinRate;
    return !down && rate < least ? least : rate;
}

// The outer limits are tested first, since a difference beyond them also meets the inner ones.
// With limits 10, 5, -5 and -10, a difference of 12 gives 0, 6 gives 1, 0 gives 2, -6 gives 4 and
// -12 gives 3; the last two numbers do not follow the order of size.
uint32_t CMenuBattle::GetLevelDiffCategory(int32_t d) {
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    if (d >= tuning.enemyStatusLvDifference_Higher) return 0;
    if (d >= tuning.enemyStatusLvDifference_High) return 1;
    if (d <= tuning.enemyStatusLvDifference_Lower) return 3;
    if (d <= tuning.enemyStatusLvDifference_Low) return 4;
    return 2;
}

// Only records the request; StepBossPanel picks it up in state 0. The pending part is cleared
// here, so a part must be set after the boss, not before.
void CMenuBattle::SetBossTarget(uint32_t chara) {
    pendingBossPart = nullptr;
    bossVisible = 1;
    bossState = 0;
    pendingBoss = chara;
}

// Leaves pendingBoss alone, so a boss asked for just before keeps its request and gets this part.
void CMenuBattle::SetBossPartTarget(const void* part) {
    pendingBossPart = part;
    bossVisible = 1;
    bossState = 0;
}

// Names no boss: unless one is already pending, state 0 asks the battle which boss to show.
void CMenuBattle::RestartBossPanel() {
    bossVisible = 1;
    bossState = 0;
}

// Without a second gauge the bar sits on the status layer itself, so callers may get the same
// layer twice and must not open it twice.
varo::CMenuLayerObject* CMenuBattle::BossGaugeLayer() {
    return FindLayerInstance(bossGauge2Layer != 0 ? bossGauge2Layer : bossLayer, 0);
}

void CMenuBattle::SetBossBar(int32_t track, float rate) {
    // Only a change reaches the layout: a bar that holds still is not written every frame.
    if (bossBarRates[track] == rate) return;
    // The rate is remembered even when the control is missing, so writing the same rate again
    // later does nothing. FillBossPanel resets both rates for that reason.
    bossBarRates[track] = rate;
    varo::CMenuRateAnimeCtrl* ctrl = BossRateCtrl(BossGaugeLayer());
    if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = ctrl != nullptr ? ctrl->FindEntry(kBossBarEntry) : nullptr)
        ctrl->SetRate(entry, track, rate);
}

void CMenuBattle::ChooseBossLayer(uint32_t chara) {
    // Both layers start at 0, so a boss that cannot be read or has neither flag leaves no layer,
    // and StepBossPanel then drops it. Flag 0x10 wins when both flags are set.
    bossGauge2Layer = 0;
    bossLayer = 0;
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_BOSS_INFO boss;
    if (battle == nullptr || !battle->ReadBossInfo(chara, boss) || boss.found == 0) return;
    if ((boss.flags & 0x10) != 0) {
        // A guarded big boss wears its own panel and never the second gauge.
        bossLayer = boss.gola != 0 ? kBossStatusGolaLayer : kBossStatusBigLayer;
        if (boss.gola == 0 && boss.aura != 0) bossGauge2Layer = kBossGaugeBigLayer;
    } else if ((boss.flags & 0x20) != 0) {
        bossLayer = kBossStatusLayer;
        if (boss.aura != 0) bossGauge2Layer = kBossGaugeMidLayer;
    }
}

float CMenuBattle::BossStartRate() const {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    float rate = 1.0f;
    // A readable part outranks the boss's own HP; the full bar is the answer when nothing can be
    // read.
    if (bossPart != nullptr && battle != nullptr && battle->ReadPartRate(bossPart, rate)) return rate;
    BTL_HUD_BOSS_INFO boss;
    if (battle == nullptr || !battle->ReadBossInfo(bossHandle, boss) || boss.found == 0 || boss.maxHp == 0) return 1.0f;
    return BossHpRate(boss.curHp, boss.maxHp, boss.down != 0);
}

// False means not ready yet: state 3 stays where it is and tries again on the next step. The early
// checks come before any value is written.
bool CMenuBattle::FillBossPanel() {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_BOSS_INFO boss;
    if (battle == nullptr || !battle->ReadBossInfo(bossHandle, boss) || boss.found == 0) return false;
    if (boss.objectHandle == 0 || boss.maxHp == 0) return false;
    varo::CMenuLayerObject* status = FindLayerInstance(bossLayer, 0);
    varo::CMenuLayerObject* gauge = BossGaugeLayer();
    if (status == nullptr || gauge == nullptr) return false;
    // A layer without its layout parts still takes the panel's values, so the bar's rates are
    // kept; with a model the naming table, the gauge and its bar entry must all be there.
    varo::CObject* model = status->GetModelObject();
    varo::CMenuRateAnimeCtrl* ctrl = BossRateCtrl(gauge);
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = ctrl != nullptr ? ctrl->FindEntry(kBossBarEntry) : nullptr;
    if (model != nullptr) {
        if (model->FindProperty("CMenuNamingSetting"_h, false) == nullptr || entry == nullptr) return false;
        bool anySetUp = false;
        // The entry is set up only when none of its three tracks is active, so a bar already
        // prepared is left alone. A found entry also proves that ctrl is not null.
        for (int32_t t = 0; t < 3; ++t) anySetUp = anySetUp || ctrl->IsTrackActive(entry, t);
        if (!anySetUp) ctrl->Setup(entry, 0);
    }
    // Level -1 asks for the boss's own level from the battle data.
    RefreshBossLevelText(bossHandle, -1);
    float rate = BossHpRate(boss.curHp, boss.maxHp, boss.down != 0);
    // The second gauge shows the part's rate if there is one, otherwise the miasma: 300 of 1200
    // gives 0.25. If neither can be read the HP rate stays. The minimum is applied again because
    // these rates did not pass through BossHpRate.
    if (bossGauge2Layer != 0) {
        float partRate = 0.0f;
        if (bossPart != nullptr && battle->ReadPartRate(bossPart, partRate)) {
            rate = partRate;
        } else if (boss.hasMiasma != 0 && boss.miasmaMaxHp > 0) {
            rate = static_cast<float>(boss.miasmaHp) / static_cast<float>(boss.miasmaMaxHp);
        }
        const float least = GetBattleGlobalParam().hpBarViewMinRate;
        if (boss.down == 0 && rate < least) rate = least;
    }
    bossBarRates[0] = bossBarRates[1] = -1.0f;  // a new panel: both tracks written
    // A single bar feeds track 1 with the scaled rate, so 0.6 is written as 0.02; with a second
    // gauge both tracks take the same rate.
    SetBossBar(1, bossGauge2Layer == 0 ? rate * kBossTrailScale : rate);
    SetBossBar(0, rate);
    status->SetNodeVisible("bossStat_meshQuestTrg"_h, false);
    status->SetNodeVisible("bossStat_meshBuffIcon"_h, false);
    if (bossLayer == kBossStatusLayer) SetEnemyTypeIcon(*status, static_cast<uint32_t>(boss.typeFlags), "_230_bos_type01"_h);
    return true;
}

// Categories 3 and 4 share the low level font, so moving between them changes nothing. The text is
// written again only when the font differs from the last one.
void CMenuBattle::ApplyBossNameFont(int32_t levelDifference) {
    static constexpr uint32_t kFonts[5] = {"battle_boss_higher_lv_font"_h, "battle_boss_high_lv_font"_h,
                                           "battle_boss_name_font"_h, "battle_boss_low_lv_font"_h,
                                           "battle_boss_low_lv_font"_h};
    const uint32_t font = kFonts[GetLevelDiffCategory(levelDifference)];
    if (font == bossNameFont) return;
    bossNameFont = font;
    if (varo::CMenuLayerObject* status = FindLayerInstance(bossLayer, 0)) SetBossNameText(*status);
}

void CMenuBattle::SetupBossStatusIcons() {
    // The old icon handles are cleared first, so none of the previous panel's remain if creation
    // fills only some of them.
    std::fill(std::begin(bossStatusIcons), std::end(bossStatusIcons), 0u);
    CreateStatusIconPrimitive(m_menuId, bossLayer, 0, "StatusIcon"_h, kBossStatusIconCount, "_200_bos_ic", "_pos_boss_ic",
                              0, bossStatusIcons, 0);
}

uint32_t CMenuBattle::RefreshBossStatusIcons(uint32_t addStatusHandle) {
    return SetStatusIconQuads(m_menuId, bossLayer, 0, kBossStatusIconCount, "_200_bos_ic", addStatusHandle,
                              bossStatusIcons);
}

// Moves the bar from one rate to another. The record and the target rates are updated before the
// control is looked up, so they stay right without a layout.
void CMenuBattle::AnimateBossHpBar(float before, float after) {
    bossHpBar.before = before;
    bossHpBar.after = after;
    ++bossHpBar.changes;
    // A rise from 0.4 to 0.7 sets this to 1, and with a second gauge track 1 then moves along with
    // track 0. On a fall only track 0 is animated here, and StepBossPanel writes track 1.
    bossBarRising = before < after ? 1 : 0;
    // Storing the target keeps a later SetBossBar with the same rate from cutting the running move
    // short.
    bossBarRates[0] = after;
    if (bossGauge2Layer != 0 && bossBarRising != 0) bossBarRates[1] = after;
    varo::CMenuRateAnimeCtrl* ctrl = BossRateCtrl(BossGaugeLayer());
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = ctrl != nullptr ? ctrl->FindEntry(kBossBarEntry) : nullptr;
    if (entry == nullptr) return;
    ctrl->StartRateMove(entry, 0, before, after, kBossBarMove);
    if (bossGauge2Layer != 0 && bossBarRising != 0) ctrl->StartRateMove(entry, 1, before, after, kBossBarMove);
}

void CMenuBattle::RefreshBossLevelText(uint32_t chara, int32_t level) {
    // Changes of other characters are ignored, so the caller may report any level change.
    if (chara == 0 || chara != bossHandle) return;
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_BOSS_INFO boss;
    if (battle == nullptr || !battle->ReadBossInfo(chara, boss) || boss.found == 0) return;
    if (level < 0) level = boss.level;
    char name[96];
    varo::FormatNameByGrammar(name, sizeof name, boss.charaId != 0 ? GetCharaBaseName(boss.charaId) : nullptr, nullptr);
    const char* prefix = GetSystemTextString("sysmes_txt_lv"_h);
    // Builds a text such as "Lv.12 Name"; the literal prefix is used only when the system text is
    // missing. A result longer than the buffer is cut.
    std::snprintf(bossLevelText, sizeof bossLevelText, "%s%d %s", prefix != nullptr ? prefix : "Lv.", level, name);
    if (varo::CMenuLayerObject* status = FindLayerInstance(bossLayer, 0)) SetBossNameText(*status);
}

void CMenuBattle::SetBossNameText(varo::CMenuLayerObject& status) {
    varo::CObject* model = status.GetModelObject();
    auto* names = model != nullptr ? dynamic_cast<varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, false))
                                   : nullptr;
    if (names == nullptr) return;
    const uint32_t node = names->GetName("bossStat_text"_h, 0);
    varo::SetMenuLayerText(status, node, bossLevelText);
    // Until ApplyBossNameFont has chosen a font the value is 0 and the layout's own font stays.
    if (bossNameFont != 0) varo::SetMenuLayerTextFont(status, node, bossNameFont);
}

// Advances the panel by at most one state per call. State 0 clears the old panel and picks a boss,
// 1 waits for the resources, 2 for the boss to become active, 3 fills the layer, 4 opens it, 5
// keeps it current and 6 closes it. Returning or breaking without a new state means the same state
// runs again on the next call.
void CMenuBattle::StepBossPanel() {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    if (battle == nullptr) return;
    BTL_HUD_BOSS_INFO boss;
    switch (bossState) {
    case 0: {
        varo::CMenuLayerObject* status = bossLayer != 0 ? FindLayerInstance(bossLayer, 0) : nullptr;
        varo::CMenuLayerObject* gauge = bossGauge2Layer != 0 ? FindLayerInstance(bossGauge2Layer, 0) : nullptr;
        if (status != nullptr) {
            status->SetHidden(bossVisible != 0, 0x40);
            if (BossLayerUp(*status)) {
                // If only the second gauge is leaving, the status layer stays up and bossReopen is
                // set, which lets the later checks accept a layer that is still open. Otherwise
                // the layer is closed and has to be down first.
                if ((gauge != nullptr && BossLayerUp(*gauge)) || bossBreakPending != 0) {
                    bossReopen = 1;
                    bossBreakPending = 0;
                } else {
                    CloseHudLayer(*status);
                    bossReopen = 0;
                }
            }
            // A layer waiting to be reactivated is not reused yet; the step ends before a new boss
            // is chosen.
            if (status->m_reactivateRequest != 0) return;
        }
        if (gauge != nullptr) {
            gauge->SetHidden(bossVisible != 0, 0x40);
            if (BossLayerUp(*gauge)) {
                const bool read = battle->ReadBossInfo(bossHandle, boss) && boss.found != 0;
                // An unreadable boss counts as broken too, but the sound below needs a boss that
                // was read and still has HP.
                const bool broken = !read || boss.hasMiasma == 0 || boss.miasmaHp < 1;
                if (broken) {
                    // The miasma broke: the second gauge plays its break and leaves.
                    gauge->SetNodeVisibleInTree(kBossBarNode, false);
                    gauge->PlayAnimation("break00"_h, 0, kDefaultSet);
                    if (read && boss.curHp > 0) {
                        PlayBossSound("aura_out"_h);
                        ++bossAuraSounds;
                    }
                    // Dropping the layer number keeps this break from playing twice. The pending
                    // mark tells the status layer's check to reopen instead of close.
                    bossGauge2Layer = 0;
                    bossBreakPending = 1;
                }
            }
            if (gauge->m_reactivateRequest != 0) return;
        }
        // A requested boss waits here until the old panel is down, unless the panel is being
        // reopened.
        if (pendingBoss != 0 && status != nullptr && BossLayerUp(*status) && bossReopen == 0) return;
        bossHandle = bossDataHandle = 0;
        bossPart = nullptr;
        if (pendingBoss != 0) {
            bossHandle = pendingBoss;
            pendingBoss = 0;
            ChooseBossLayer(bossHandle);
        } else {
            bossHandle = battle->FindBossToShow();
            if (bossHandle != 0) ChooseBossLayer(bossHandle);
        }
        // With nothing to show the state stays 0, so the battle is asked again on each step.
        if (bossHandle == 0 || bossLayer == 0) {
            bossHandle = 0;
            return;
        }
        // The part is taken over only once a boss and its layer are settled, so it is not lost
        // while the panel waits.
        bossPart = pendingBossPart;
        pendingBossPart = nullptr;
        bossVisible = 0;
        bossState = 1;
        break;
    }
    case 1:
        // Without a group table there is nothing to wait for.
        if (IsRunning() && (m_groupTable == nullptr || !varo::IsResourceGroupLoading(m_groupTable, "status"_h)))
            bossState = 2;
        break;
    case 2:
        if (!battle->ReadBossInfo(bossHandle, boss) || boss.found == 0) {
            bossHandle = 0;
            bossState = 0;
            break;
        }
        // A boss that is down, not active or without data is waited for, not dropped; only one
        // that cannot be found sends the panel back to state 0.
        if (boss.down != 0 || boss.active == 0 || boss.dataHandle == 0) break;
        bossDataHandle = boss.dataHandle;
        bossState = 3;
        break;
    case 3: {
        varo::CMenuLayerObject* status = FindLayerInstance(bossLayer, 0);
        if (status == nullptr || status->IsSetupPending() || status->m_closing != 0) break;
        // A layer still up is accepted only for a reopened panel; otherwise its closing has to
        // finish.
        if (BossLayerUp(*status) && bossReopen == 0) break;
        if (FillBossPanel()) {
            SetupBossStatusIcons();
            bossState = 4;
        }
        break;
    }
    case 4: {
        varo::CMenuLayerObject* status = FindLayerInstance(bossLayer, 0);
        varo::CMenuLayerObject* gauge = BossGaugeLayer();
        if (status == nullptr || gauge == nullptr) break;
        // A reopened panel is already open, so it goes straight on without the start animation or
        // sound.
        if (status->IsOpened()) {
            bossState = 5;
            break;
        }
        // Both tracks are written before the layers open, so the bar does not appear with an older
        // length.
        const float rate = BossStartRate();
        SetBossBar(0, rate);
        SetBossBar(1, rate);
        status->SetHidden(true, 0x40);
        gauge->SetHidden(true, 0x40);
        OpenHudLayer(*status);
        // Without a second gauge both pointers name the same layer, which must be opened only
        // once.
        if (gauge != status) OpenHudLayer(*gauge);
        gauge->PlayAnimation("break01"_h, 0, kDefaultSet);
        if (bossGauge2Layer != 0) {
            gauge->SetNodeVisibleInTree(kBossBarNode, true);
            status->SetAnimationEndFrame(0, 0, kDefaultSet);
            PlayBossSound("aura_in"_h);
            ++bossAuraSounds;
        }
        bossState = 5;
        break;
    }
    case 5: {
        bossBreakPending = 0;
        const bool read = battle->ReadBossInfo(bossHandle, boss) && boss.found != 0;
        // A fallen boss keeps its panel until the battle marks the boss defeated.
        if (!read || (boss.down != 0 && battle->IsBossDefeated()) || battle->IsLeaderOutsideBattleArea()) {
            bossState = 6;
            break;
        }
        float rate = 0.0f;
        if (bossPart == nullptr || !battle->ReadPartRate(bossPart, rate)) {
            rate = BossHpRate(boss.curHp, boss.maxHp, false);
            if (bossGauge2Layer != 0 && boss.hasMiasma != 0 && boss.miasmaMaxHp > 0)
                rate = static_cast<float>(boss.miasmaHp) / static_cast<float>(boss.miasmaMaxHp);
        }
        // Only track 1 is written here; track 0 is moved by AnimateBossHpBar. While a rise is
        // running on a second gauge track 1 is left alone too, since writing it would interrupt
        // that move.
        if (bossGauge2Layer == 0) {
            SetBossBar(1, rate * kBossTrailScale);
        } else if (bossBarRising != 1) {
            SetBossBar(1, rate);
        }
        RefreshBossStatusIcons(boss.addStatusHandle);
        // The difference is boss minus leader: level 40 against 32 gives 8, and a positive number
        // means a stronger boss.
        ApplyBossNameFont(boss.level - battle->GetLeaderLevel());
        break;
    }
    // Reached with state 6. Both layers are closed and the boss is forgotten, but bossLayer is
    // kept, so state 0 can still find the closing layer and wait for it.
    default:
        if (varo::CMenuLayerObject* status = FindLayerInstance(bossLayer, 0)) CloseHudLayer(*status);
        if (varo::CMenuLayerObject* gauge = bossGauge2Layer != 0 ? FindLayerInstance(bossGauge2Layer, 0) : nullptr)
            CloseHudLayer(*gauge);
        bossReopen = 0;
        bossHandle = bossDataHandle = 0;
        bossPart = nullptr;
        bossState = 0;
        break;
    }
}

}  // namespace vesk
