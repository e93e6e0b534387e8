#!/usr/bin/env python3
"""Writes the club rule-template form's scene description
(clubCreatorroominfo/csb/clubcreateRoom.csb.xml): three tab pages holding the ten games' panels of
check boxes with their labels. Run from the repository root:  python3 resources/tools/gen_club_form.py
"""
import os
from xml.sax.saxutils import quoteattr

OUT = os.path.join("resources", "clubCreatorroominfo", "csb", "clubcreateRoom.csb.xml")
BOX = 'width="36" height="36" background="platform/ExitUi/check_bg.png" cross="platform/ExitUi/check_on.png" touchEnabled="1"'
GAME_BTN = 'width="180" height="64" fontSize="24" normal="public/btn_dark.png" disabled="public/btn_green.png" scale9="1"'
ROW_H = 50
COL_W = 165


def fmt(attrs):
    return "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in attrs.items())


class W:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def open(self, kind, name, **attrs):
        self.lines.append("  " * self.depth + "<%s name=%s%s>" % (kind, quoteattr(name), fmt(attrs)))
        self.depth += 1

    def close(self, kind):
        self.depth -= 1
        self.lines.append("  " * self.depth + "</%s>" % kind)

    def leaf(self, kind, name, extra="", **attrs):
        self.lines.append("  " * self.depth + "<%s name=%s%s%s/>" % (kind, quoteattr(name), fmt(attrs), " " + extra if extra else ""))


# A box: (name, caption, flags) where flags holds "s" (selected) and "h" (hidden); a label name
# other than the box's with Text for CheckBox goes after a colon: "CheckBox_ju8:Text_jushu8".
def split(spec):
    name, _, label = spec.partition(":")
    return name, label or name.replace("CheckBox", "Text", 1)


def rows_block(w, rows, top, split_nodes=True, row_h=ROW_H):
    """Rows of (caption, [(box spec, caption, flags)]): boxes under Node_checkbox, labels under Node_text."""
    places = []
    for r, (caption, boxes) in enumerate(rows):
        y = top - r * row_h
        for c, (spec, text, flags) in enumerate(boxes):
            places.append((spec, text, flags, 120 + c * COL_W, y))
    def boxes():
        for spec, text, flags, x, y in places:
            name, _ = split(spec)
            a = dict(x=x, y=y)
            if "s" in flags:
                a["selected"] = 1
            if "h" in flags:
                a["visible"] = 0
            w.leaf("CheckBox", name, BOX, **a)
    def labels():
        for spec, text, flags, x, y in places:
            _, label = split(spec)
            a = dict(x=x + 24, y=y, text=text, fontSize=21, textColor="#e9deff", anchorX=0, touchEnabled=1)
            if "h" in flags:
                a["visible"] = 0
            w.leaf("Text", label, **a)
    if split_nodes:
        w.open("Node", "Node_checkbox")
        boxes()
        w.close("Node")
        w.open("Node", "Node_text")
        labels()
        w.close("Node")
    else:
        boxes()
        labels()
    for r, (caption, _) in enumerate(rows):
        w.leaf("Text", "Text_caption%d" % r, x=20, y=top - r * row_h, text=caption, fontSize=22, textColor="#f6dc8c", anchorX=0)


def sub(w, name, rows, y, h, visible=True, split_nodes=True):
    attrs = dict(width=860, height=h, y=y)
    if not visible:
        attrs["visible"] = 0
    w.open("Layout", name, **attrs)
    rows_block(w, rows, h - 25, split_nodes)
    w.close("Layout")


def help_button(w, name):
    w.leaf("Button", name, normal="public/help.png", x=820, y=410, width=44, height=44)


ROUNDS3 = lambda p, s="": [("CheckBox_jushu%s8" % p, "8局", "s"), ("CheckBox_jushu%s12" % p, "12局", ""), ("CheckBox_jushu%s16" % p, "16局", "")]


def huangshi(w):
    w.open("Layout", "huangshi_layout", width=860, height=440, x=220, y=0)
    sub(w, "Panel_top", [("玩法", [("CheckBox_1", "发财晃", "s"), ("CheckBox_2", "红中晃", "")])], 390, 50)
    help_button(w, "Button_issues")
    sub(w, "Panel_facai", [
        ("局数", ROUNDS3("_")),
        ("金顶", [("CheckBox_difen25", "25金顶", ""), ("CheckBox_difen50", "50金顶", ""), ("CheckBox_difen100", "100金顶", "s")]),
        ("胡牌", [("CheckBox_hu_0", "无点可胡", ""), ("CheckBox_hu_8", "8点可胡", ""), ("CheckBox_hu_16", "16点可胡", "s"), ("CheckBox_hu_20", "20点可胡", "")]),
        ("玩法", [("CheckBox_wanfa_1", "杠上开花", ""), ("CheckBox_wanfa_2", "全求人", ""), ("CheckBox_wanfa_3", "随机缺一门", "h"), ("CheckBox_ip", "同IP限制", "")]),
    ], 70, 310)
    sub(w, "Panel_hongzhong", [
        ("局数", [("CheckBox_ju8:Text_jushu8", "8局", "s"), ("CheckBox_ju12:Text_jushu12", "12局", ""), ("CheckBox_ju16:Text_jushu16", "16局", "")]),
        ("金顶", [("CheckBox_jinding25", "25金顶", ""), ("CheckBox_jinding50", "50金顶", ""), ("CheckBox_jinding100", "100金顶", "s")]),
        ("底分", [("CheckBox_difen1", "1分", "s"), ("CheckBox_difen2", "2分", "")]),
        ("胡牌", [("CheckBox_hupai0:Text_hu0", "无点可胡", ""), ("CheckBox_hupai8:Text_hu8", "8点可胡", ""), ("CheckBox_hupai10:Text_hu10", "10点可胡", "s"), ("CheckBox_hupai16:Text_hu16", "16点可胡", "")]),
        ("玩法", [("CheckBox_wanfa1", "杠上开花", ""), ("CheckBox_wanfa2", "全求人", ""), ("CheckBox_wanfa3", "随机缺一门", "h"), ("CheckBox_ip", "同IP限制", "")]),
    ], 70, 310, visible=False)
    sub(w, "Panel_tail", [("人数", [("CheckBox_1", "4人", "s"), ("CheckBox_2", "3人", ""), ("CheckBox_3", "2人", "")])], 10, 50)
    w.close("Layout")


def daye(w):
    w.open("Layout", "daye_layout", width=860, height=440, x=220, y=0, visible=0)
    sub(w, "Panel_top", [("玩法", [("CheckBox_kaikou", "开口番", "s"), ("CheckBox_huanghuang", "晃晃", "")])], 390, 50)
    help_button(w, "Button_guize")
    sub(w, "Panel_kaikou", [
        ("局数", ROUNDS3("")),
        ("底分", [("CheckBox_difen1", "1分", "s"), ("CheckBox_difen2", "2分", ""), ("CheckBox_difen3", "3分", "")]),
        ("玩法", [("CheckBox_wanfa1", "带关", "s"), ("CheckBox_wanfa2", "不带关", "")]),
        ("高级", [("CheckBox_ip", "IP限制", "")]),
    ], 70, 310)
    sub(w, "Panel_huanghuang", [
        ("局数", ROUNDS3("")),
        ("胡牌", [("CheckBox_hu16", "16点起胡", "s"), ("CheckBox_hu20", "20点起胡", "")]),
        ("金顶", [("CheckBox_jinding25", "25金顶", ""), ("CheckBox_jinding50", "50金顶", ""), ("CheckBox_jinding100", "100金顶", "s")]),
        ("底分", [("CheckBox_difen1", "1分", "s"), ("CheckBox_difen2", "2分", "")]),
        ("玩法", [("CheckBox_wanfa1", "杠上开花", ""), ("CheckBox_wanfa2", "全求人", ""), ("CheckBox_ip", "IP限制", "")]),
    ], 70, 310, visible=False)
    w.close("Layout")


def yangxin(w):
    w.open("Layout", "yangxin_layout", width=860, height=440, x=220, y=0, visible=0)
    sub(w, "Panel_top", [("玩法", [("CheckBox_258", "258将", ""), ("CheckBox_luan:Text_luanjiang", "乱将", "s")])], 390, 50)
    help_button(w, "Button_guize")
    sub(w, "Panel_258", [
        ("局数", ROUNDS3("")),
        ("底分", [("CheckBox_difen1", "1分", "s"), ("CheckBox_difen2", "2分", ""), ("CheckBox_difen3", "3分", "")]),
        ("封顶", [("CheckBox_fending30", "30封顶", ""), ("CheckBox_fending50", "50封顶", ""), ("CheckBox_fending100", "100封顶", ""), ("CheckBox_fending0", "无封顶", "s")]),
        ("玩法", [("CheckBox_qiuren", "全求人", ""), ("CheckBox_gangkai", "杠上开花", ""), ("CheckBox_pengpenghu", "碰碰胡", ""), ("CheckBox_haohuaqidui", "豪华七对", "")]),
        ("", [("CheckBox_fanglaizi", "亮牌翻癞子", ""), ("CheckBox_liangpai", "亮牌不大胡", ""), ("CheckBox_sankou:Text_dianpaopaopei", "三口包赔", ""), ("CheckBox_quemen", "随机缺一门", "h")]),
        ("高级", [("CheckBox_ip", "IP限制", "")]),
    ], 70, 310, visible=False)
    sub(w, "Panel_luanjiang", [
        ("局数", ROUNDS3("")),
        ("底分", [("CheckBox_difen1", "1分", "s"), ("CheckBox_difen2", "2分", ""), ("CheckBox_difen3", "3分", "")]),
        ("玩法", [("CheckBox_quemen", "随机缺一门", "h"), ("CheckBox_ip", "IP限制", "")]),
    ], 70, 310)
    sub(w, "Panel_tail", [("人数", [("CheckBox_4ren", "4人", "s"), ("CheckBox_3ren", "3人", ""), ("CheckBox_2ren", "2人", "")])], 10, 50)
    w.close("Layout")


def poker(w, layout, inner, rows, visible, tail=None):
    attrs = dict(width=860, height=440, x=220, y=0)
    if not visible:
        attrs["visible"] = 0
    w.open("Layout", layout, **attrs)
    w.open("Layout", inner, width=860, height=440)
    rows_block(w, rows, 400)
    if tail:
        sub(w, "Panel_tail", tail, 10, 50)
    w.leaf("Button", "Button_guizi", normal="public/help.png", x=820, y=410, width=44, height=44)
    w.close("Layout")
    w.close("Layout")


def zipai(w, layout, visible):
    attrs = dict(width=860, height=440, x=220, y=0)
    if not visible:
        attrs["visible"] = 0
    w.open("Layout", layout, **attrs)
    w.open("Layout", "Panel_guize", width=860, height=440)
    rows_block(w, [
        ("局数", ROUNDS3("")),
        ("底分", [("CheckBox_difen1", "底分1分", "s"), ("CheckBox_difen2", "底分2分", ""), ("CheckBox_difen3", "底分3分", "")]),
        ("高级", [("CheckBox_ip", "IP限制", "")]),
    ], 400, split_nodes=False)
    w.leaf("Button", "Button_guize", normal="public/help.png", x=820, y=410, width=44, height=44)
    w.close("Layout")
    w.close("Layout")


def game_buttons(w, list_parent, names):
    w.open("Layout", list_parent, width=200, height=440)
    w.open("ListView", "ListView_item", width=200, height=440, direction="vertical", itemsMargin=8)
    for i, (name, text) in enumerate(names):
        extra = GAME_BTN + (' enabled="0"' if i == 0 else "")
        w.leaf("Button", name, extra, text=text, tag=i)
    w.close("ListView")
    w.close("Layout")


def main():
    w = W()
    w.lines.append('<?xml version="1.0" encoding="UTF-8"?>')
    w.lines.append("<!-- Generated by resources/tools/gen_club_form.py; edit the script, not this file. -->")
    w.lines.append('<SceneFile file="clubCreatorroominfo/csb/clubcreateRoom.csb">')
    w.depth = 1
    w.open("ImageView", "Image_bg", width=1180, height=680, anchorX=0.5, anchorY=0.5, picture="platform/ExitUi/bg.png", scale9=1, touchEnabled=1)
    w.leaf("Text", "Text_title", text="创建玩法模板", fontSize=34, x=590, y=645, anchorX=0.5, anchorY=0.5)
    w.leaf("Button", "Button_exit", normal="public/close.png", x=1140, y=645, width=60, height=60)
    tab = 'width="170" height="60" fontSize="26" normal="public/btn_dark.png" disabled="public/btn_gold.png" scale9="1"'
    w.leaf("Button", "Button_mj", tab + ' enabled="0"', text="麻将", x=200, y=580)
    w.leaf("Button", "Button_puke", tab, text="扑克", x=390, y=580)
    w.leaf("Button", "Button_zipai", tab, text="字牌", x=580, y=580)

    w.open("Node", "FileNode_1", x=50, y=100)
    w.open("Layout", "Panel_content", width=1080, height=440)
    game_buttons(w, "Panel_leftbutton", [("Button_huangshi", "黄石麻将"), ("Button_daye", "大冶麻将"), ("Button_yangxin", "阳新麻将")])
    huangshi(w)
    daye(w)
    yangxin(w)
    w.close("Layout")
    w.close("Node")

    w.open("Node", "FileNode_2", x=50, y=100, visible=0)
    w.open("Layout", "Panel_All", width=1080, height=440)
    game_buttons(w, "Panel_left", [("Button_510K", "510K"), ("Button_dagong", "打拱"), ("Button_gdy", "干瞪眼"), ("Button_ddz", "斗地主"), ("Button_pdk", "跑得快")])
    rounds = lambda names, texts: [(n, t, "s" if i == 0 else "") for i, (n, t) in enumerate(zip(names, texts))]
    k510_rows = [
        ("规则", [("CheckBox_guizedy:Text_guizedaye", "大冶玩法", "s"), ("CheckBox_guizehs", "黄石玩法", "")]),
        ("局数", rounds(["CheckBox_jushu4", "CheckBox_jushu8", "CheckBox_jushu12"], ["4局", "8局", "12局"])),
        ("底分", rounds(["CheckBox_difen5", "CheckBox_difen10", "CheckBox_difen20"], ["5分", "10分", "20分"])),
        ("记牌器", [("CheckBox_jipaiyes", "可用记牌器", "s"), ("CheckBox_jipaino", "不可用记牌器", "")]),
        ("高级", [("CheckBox_gaoji1", "IP限制", ""), ("CheckBox_gaoji2", "禁止聊天", "")]),
    ]
    w.open("Layout", "layout_510K", width=860, height=440, x=220, y=0)
    w.open("Layout", "Panel_layout", width=860, height=440)
    rows_block(w, k510_rows, 400)
    # The wild-joker row of the Daye variant.
    w.leaf("Text", "Text_wanfa", x=20, y=150, text="玩法", fontSize=22, textColor="#f6dc8c", anchorX=0)
    w.open("Node", "Node_laizi")
    w.leaf("CheckBox", "CheckBox_laizi", BOX, x=120, y=150)
    w.leaf("Text", "Text_laizi", x=144, y=150, text="癞子玩法", fontSize=21, textColor="#e9deff", anchorX=0, touchEnabled=1)
    w.close("Node")
    w.leaf("Button", "Button_guizi", normal="public/help.png", x=820, y=410, width=44, height=44)
    w.close("Layout")
    w.close("Layout")
    poker(w, "layout_dg", "Panel_all", [
        ("癞子", [("CheckBox_wanfa1", "癞子为2", "s"), ("CheckBox_wanfa2", "癞子为3", "")]),
        ("局数", rounds(["CheckBox_jushu4", "CheckBox_jushu8", "CheckBox_jushu12"], ["4局", "8局", "12局"])),
        ("底分", rounds(["CheckBox_difen5", "CheckBox_difen10", "CheckBox_difen20"], ["5分", "10分", "20分"])),
        ("记牌器", [("CheckBox_jipaiYes", "记牌器可用", "s"), ("CheckBox_jipaiNo", "记牌器不可用", "")]),
        ("高级", [("CheckBox_gaoji1", "IP限制", ""), ("CheckBox_gaoji2", "禁止语音", ""), ("CheckBox_gaoji3", "双王必吼", "h")]),
    ], False, tail=[("人数", [("CheckBox_4ren", "4人", "s"), ("CheckBox_3ren", "3人", "")])])
    poker(w, "layout_gdy", "Panel_all", [
        ("局数", rounds(["CheckBox_jushu8", "CheckBox_jushu16"], ["8局", "16局"])),
        ("封顶", rounds(["CheckBox_fending25", "CheckBox_fending40", "CheckBox_fending80"], ["25封顶", "40封顶", "80封顶"])),
        ("高级", [("CheckBox_ip", "IP限制", ""), ("CheckBox_gaoji", "硬炸管软炸", "")]),
    ], False)
    poker(w, "layout_ddz", "Panel_all", [
        ("局数", rounds(["CheckBox_jushu6", "CheckBox_jushu12"], ["6局", "12局"])),
        ("封顶", rounds(["CheckBox_fending3", "CheckBox_fending4", "CheckBox_fending5"], ["3炸封顶", "4炸封顶", "5炸封顶"])),
        ("记牌器", [("CheckBox_jipaiyes", "可用记牌器", "s"), ("CheckBox_jipaino", "不可用记牌器", "")]),
        ("玩法", [("CheckBox_wanfa1", "癞子玩法", ""), ("CheckBox_wanfa2", "硬炸管软炸", ""), ("CheckBox_talk", "禁止语音", ""), ("CheckBox_ip", "IP限制", "")]),
    ], False)
    poker(w, "layout_pdk", "Panel_all", [
        ("局数", rounds(["CheckBox_jushu8", "CheckBox_jushu16"], ["8局", "16局"])),
        ("显示", rounds(["CheckBox_showpai", "CheckBox_hidepai"], ["显示剩余牌", "不显示剩余牌"])),
        ("压牌", rounds(["CheckBox_yapai1", "CheckBox_yapai2"], ["有牌必压", "可不压"])),
        ("张数", rounds(["CheckBox_pai16", "CheckBox_pai15"], ["16张牌", "15张牌"])),
        ("先出", rounds(["CheckBox_chupai1", "CheckBox_chupai2"], ["黑桃3先出", "赢家先出"])),
        ("玩法", [("CheckBox_teshu", "允许4带3", ""), ("CheckBox_talk", "禁止语音", ""), ("CheckBox_ip", "IP限制", "")]),
    ], False)
    w.close("Layout")
    w.close("Node")

    w.open("Node", "FileNode_3", x=50, y=100, visible=0)
    w.open("Layout", "Panel_zipai", width=1080, height=440)
    w.open("Layout", "Panel_zipai_btns", width=200, height=440)
    w.leaf("Button", "Button_paohuzi", GAME_BTN, text="黄石字牌", x=100, y=400)
    w.leaf("Button", "Button_dayezipai", GAME_BTN, text="大冶字牌", x=100, y=328)
    w.close("Layout")
    zipai(w, "paohuzi_layout", True)
    zipai(w, "dayezipai_layout", False)
    w.close("Layout")
    w.close("Node")

    w.open("Node", "Node_tail", x=0, y=0)
    w.leaf("Text", "Text_paycaption", x=60, y=50, text="支付", fontSize=24, textColor="#f6dc8c", anchorX=0)
    w.leaf("CheckBox", "CheckBox_AA", BOX, x=160, y=50, selected=1)
    w.leaf("Text", "Text_AA", x=184, y=50, text="AA支付", fontSize=22, textColor="#e9deff", anchorX=0, touchEnabled=1)
    w.leaf("CheckBox", "CheckBox_dyj", BOX, x=330, y=50)
    w.leaf("Text", "Text_dayingjia", x=354, y=50, text="大赢家支付", fontSize=22, textColor="#e9deff", anchorX=0, touchEnabled=1)
    w.leaf("CheckBox", "CheckBox_fangzhu", BOX, x=0, y=0, visible=0)
    w.leaf("CheckBox", "CheckBox_daikai", BOX, x=0, y=0, visible=0)
    w.open("Button", "Button_create", text="", normal="public/btn_gold.png", scale9=1, width=260, height=76, x=950, y=50)
    w.leaf("ImageView", "Image_diamond", picture="clubCreatorroominfo/diamond.png", x=60, y=38, width=40, height=40)
    w.leaf("Text", "Text_gold", x=130, y=38, text="x1", fontSize=28, anchorX=0.5, anchorY=0.5)
    w.leaf("Text", "Text_save", x=200, y=38, text="保存", fontSize=28, anchorX=0.5, anchorY=0.5)
    w.close("Button")
    w.close("Node")
    w.close("ImageView")
    w.depth = 0
    w.lines.append("</SceneFile>")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(w.lines) + "\n")


if __name__ == "__main__":
    main()
