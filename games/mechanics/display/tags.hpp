/*
 * Holds a flat set of compile-time strings, grouped by the prefix of their identifiers. Each
 * constant is a view of a string literal, so it lives for the whole program, needs no allocation
 * and can be copied freely. Being static constexpr members, they are implicitly inline and need no
 * definition in a source file. Comparison goes by text, not by identifier, so two constants with
 * equal text cannot be told apart.
 */
#pragma once
#include <string_view>

namespace Games::Mechanics {

// Tag names kept for the level templates; no behaviour reads them. Never instantiated.
class Tags {
 public:
  // With the default constructor deleted, `Tags t;` does not compile; the constants are reached
  // through the class, as in Tags::Player.
  Tags() = delete;

  // From here to `Fx` the text equals the identifier, letter for letter. Comparison is
  // case-sensitive, so "player" would not match `Player`.
  static constexpr std::string_view Untagged = "Untagged";
  static constexpr std::string_view Respawn = "Respawn";
  static constexpr std::string_view Finish = "Finish";
  static constexpr std::string_view EditorOnly = "EditorOnly";
  static constexpr std::string_view MainCamera = "MainCamera";
  static constexpr std::string_view Player = "Player";
  static constexpr std::string_view Bullet = "Bullet";
  static constexpr std::string_view GameController = "GameController";
  static constexpr std::string_view Enemy = "Enemy";
  static constexpr std::string_view Fx = "Fx";
  // The Actor_ prefix belongs to the identifier only: Actor_All holds "All", not "Actor_All". Text
  // built from the identifier would therefore not match the value.
  static constexpr std::string_view Actor_All = "All";
  static constexpr std::string_view Actor_Boss = "Boss";
  static constexpr std::string_view Actor_Elite = "Elite";
  // Same text as `Enemy` above, so the two compare equal and cannot serve as separate keys in one
  // map.
  static constexpr std::string_view Actor_Enemy = "Enemy";
  static constexpr std::string_view Actor_Goblin = "Goblin";
  static constexpr std::string_view Actor_MiniElite = "MiniElite";
  static constexpr std::string_view Actor_Monster = "Monster";
  static constexpr std::string_view Actor_NoExp = "NoExp";
  static constexpr std::string_view Actor_NoLoot = "NoLoot";
  static constexpr std::string_view Actor_Normal = "Normal";
  static constexpr std::string_view Actor_OnAir = "OnAir";
  static constexpr std::string_view Actor_OnGrounded = "OnGrounded";
  static constexpr std::string_view Actor_OnRecovering = "OnRecovering";
  static constexpr std::string_view Actor_OnStanding = "OnStanding";
  static constexpr std::string_view Actor_Skill = "Skill";
  static constexpr std::string_view Actor_NPC = "NPC";
  static constexpr std::string_view Status_CrowdControl = "CrowdControl";
  static constexpr std::string_view Status_Slow = "Slow";
  // Unlike its neighbours this value keeps its prefix, without the underscore: "FighterRage",
  // where Status_Slow gives just "Slow".
  static constexpr std::string_view Fighter_Rage = "FighterRage";
  // The Stat_ values drop their prefix as the Actor_ ones do, so Stat_Hp holds "Hp" with a size of
  // 2.
  static constexpr std::string_view Stat_Armor = "Armor";
  static constexpr std::string_view Stat_AttackSpeed = "AttackSpeed";
  static constexpr std::string_view Stat_BleedingDuration = "BleedingDuration";
  static constexpr std::string_view Stat_BlockChance = "BlockChance";
  static constexpr std::string_view Stat_BlockDamage = "BlockDamage";
  static constexpr std::string_view Stat_BossDmgReduction = "BossDmgReduction";
  static constexpr std::string_view Stat_CdMod = "CdMod";
  static constexpr std::string_view Stat_CharacterExpMul = "CharacterExpMul";
  static constexpr std::string_view Stat_CritChance = "CritChance";
  static constexpr std::string_view Stat_CritDamageMul = "CritDamageMul";
  static constexpr std::string_view Stat_Damage = "Damage";
  static constexpr std::string_view Stat_DmgAgainstBossMul = "DmgAgainstBossMul";
  static constexpr std::string_view Stat_DmgAgainstEliteMul = "DmgAgainstEliteMul";
  static constexpr std::string_view Stat_DmgReduction = "DmgReduction";
  static constexpr std::string_view Stat_Evasion = "Evasion";
  static constexpr std::string_view Stat_GemFindMul = "GemFindMul";
  static constexpr std::string_view Stat_GoldFindMul = "GoldFindMul";
  static constexpr std::string_view Stat_Hp = "Hp";
  static constexpr std::string_view Stat_HpGainOnHit = "HpGainOnHit";
  static constexpr std::string_view Stat_HpGainOnKill = "HpGainOnKill";
  static constexpr std::string_view Stat_HpRegen = "HpRegen";
  static constexpr std::string_view Stat_HurtChance = "HurtChance";
  static constexpr std::string_view Stat_LifeSteal = "LifeSteal";
  static constexpr std::string_view Stat_MasteryExpMul = "MasteryExpMul";
  static constexpr std::string_view Stat_MeleeDmgReduction = "MeleeDmgReduction";
  static constexpr std::string_view Stat_MoveSpeed = "MoveSpeed";
  static constexpr std::string_view Stat_PiercingArmorChance = "PiercingArmorChance";
  static constexpr std::string_view Stat_RangeDmgReduction = "RangeDmgReduction";
  static constexpr std::string_view Stat_SkillDamage = "SkillDamage";
};

}  // namespace Games::Mechanics
