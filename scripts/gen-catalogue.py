#!/usr/bin/env python3
"""Writes the game's sheet asset (content/data/game_sheet.json) and the localization sheet
(content/data/localization.json, the level titles) from content/levels/catalogue.json.

The catalogue lists the bundled levels in playing order, one object each:
  {"id": "L01", "template": "levels/l01_tap_star", "hint": "", "countDown": 0, "step": 0, "live": 0,
   "family": "tap area", "title": "Tap the star", "hintText": "Tap the shining star."}
The sheet asset holds the rows the game core reads: "LevelRepoDev" (content rows), "LevelProduct"
(the playing order) and "PremiumLevelDev" (premium order; catalogue entries with "premium": true).
With --check nothing is written; the exit code says whether the asset is up to date.
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def build(catalogue):
    content, order, premium = [], [], []
    for level in catalogue:
        content.append({
            "Id": level["id"],
            "PrefabAddress": level["template"],
            "IconName": level.get("icon", ""),
            "HintAddress": level.get("hint", ""),
            "BgMusic": level.get("music", ""),
            "CountDownTime": level.get("countDown", 0),
            "Step": level.get("step", 0),
            "Live": level.get("live", 0),
        })
        (premium if level.get("premium") else order).append({"Id": level["id"], "PrefabAddress": level["template"]})
    sheets = {"LevelRepoDev": content, "LevelProduct": order, "PremiumLevelDev": premium}
    asset = {
        "type": "Kel.Sheet.RSDAsset",
        "fields": {
            "_sheets": [
                {"_sheetName": "LevelRepoDev", "_targetClass": "Games.LevelRepoData"},
                {"_sheetName": "LevelProduct", "_targetClass": "Games.SheetLevelOrderData"},
                {"_sheetName": "PremiumLevelDev", "_targetClass": "Games.SheetLevelOrderData"},
            ],
            "_cachedJsonData": json.dumps(sheets, indent=1, sort_keys=True),
        },
    }
    return json.dumps(asset, indent=2, sort_keys=True) + "\n"


def texts(catalogue):
    """The localization sheet: each level's title under "level_<id>" and its hint under "hint_<id>"
    (English only for now)."""
    rows = [{"Id": "level_" + level["id"], "English": level.get("title", level["id"])} for level in catalogue]
    rows += [{"Id": "hint_" + level["id"], "English": level["hintText"]} for level in catalogue if "hintText" in level]
    asset = {
        "type": "Kel.Sheet.RSDAsset",
        "fields": {
            "_sheets": [{"_sheetName": "Texts", "_targetClass": "Kel.Localization.LocalizationData"}],
            "_cachedJsonData": json.dumps({"Texts": rows}, indent=1, sort_keys=True),
        },
    }
    return json.dumps(asset, indent=2, sort_keys=True) + "\n"


def main():
    with open(os.path.join(ROOT, "levels", "catalogue.json")) as f:
        catalogue = json.load(f)
    outputs = {os.path.join("data", "game_sheet.json"): build(catalogue),
               os.path.join("data", "localization.json"): texts(catalogue)}
    stale = 0
    for relative, text in outputs.items():
        out = os.path.join(ROOT, relative)
        if "--check" in sys.argv:
            current = open(out).read() if os.path.exists(out) else ""
            if current != text:
                print("content/" + relative + " is out of date: run scripts/gen-catalogue.py")
                stale += 1
            continue
        with open(out, "w") as f:
            f.write(text)
        print("wrote", os.path.normpath(out))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
