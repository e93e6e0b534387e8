#!/usr/bin/env python3
"""Writes the room-creation panel's scene description (platform/ExitUi/createRoom.csb.xml).

The panel has about 400 named widgets in a few repeating patterns (numbered option boxes with their
texts, named Yangxin options, game lists), so it is generated rather than kept by hand. Run from the
repository root:  python3 resources/tools/gen_create_room.py
"""
import os
from xml.sax.saxutils import quoteattr

OUT = os.path.join("resources", "platform", "ExitUi", "createRoom.csb.xml")
BOX = 'width="36" height="36" background="platform/ExitUi/check_bg.png" cross="platform/ExitUi/check_on.png" touchEnabled="1"'
COLS = 4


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


def fmt(attrs):
    return "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in attrs.items())


def cell(i, x0=40, y0=300, dx=230, dy=56):
    return x0 + (i % COLS) * dx, y0 - (i // COLS) * dy


def options(w, names, texts, selected=(), hidden=(), x0=40, y0=300):
    """A Node_checkbox and a Node_text holding one box and one text per name, in a grid."""
    w.open("Node", "Node_checkbox")
    for i, n in enumerate(names):
        x, y = cell(i, x0, y0)
        attrs = dict(x=x, y=y, tag=i)
        if n in selected:
            attrs["selected"] = 1
        if n in hidden:
            attrs["visible"] = 0
        w.leaf("CheckBox", n, BOX, **attrs)
    w.close("Node")
    w.open("Node", "Node_text")
    for i, (n, t) in enumerate(zip(names, texts)):
        x, y = cell(i, x0, y0)
        attrs = dict(x=x + 28, y=y, tag=i, text=t, fontSize=22, textColor="#e9deff", anchorX=0, touchEnabled=1)
        if names[i] in hidden:
            attrs["visible"] = 0
        w.leaf("Text", n, **attrs)
    w.close("Node")


def numbered(w, panel, labels, selected=(), hidden=(), **attrs):
    n = len(labels)
    w.open("Layout", panel, width=860, height=360, **attrs)
    options(w, ["CheckBox_%d" % k for k in range(1, n + 1)], [None] * 0 or labels,
            ["CheckBox_%d" % k for k in selected], ["CheckBox_%d" % k for k in hidden])
    fix_text_names(w, n)
    w.close("Layout")


def fix_text_names(w, n):
    # options() names texts after their boxes; numbered layouts call them Text_<k>.
    for i in range(len(w.lines) - 1, -1, -1):
        if "<Node name=\"Node_text\">" in w.lines[i]:
            for j in range(i + 1, i + 1 + n):
                w.lines[j] = w.lines[j].replace('name="CheckBox_', 'name="Text_')
            break


ROUNDS = ["8局", "16局", "24局"]


def huangshi(w):
    w.open("Layout", "huangshi_layout", width=860, height=520, x=220, y=0)
    w.open("Layout", "Panel_top", width=860, height=60, y=460)
    options(w, ["CheckBox_1", "CheckBox_2"], ["发财", "红中"], selected=["CheckBox_1"], y0=30)
    fix_text_names(w, 2)
    w.leaf("Button", "Button_issues", normal="public/help.png", x=800, y=30, width=48, height=48, tag=10)
    w.close("Layout")
    # One meaning a rule bit wherever it is shown (the table's rule lines, the club's rule text).
    facai = ROUNDS + ["0.25分", "1分", "0.5分", "16点可胡", "20点可胡", "杠上开花", "全求人", "防作弊", "三人缺门",
                      "8点可胡", "无点可胡"]
    numbered(w, "Panel_1", facai, selected=(1, 4, 7), hidden=(12, 13, 14), y=80)
    hongzhong = ROUNDS + ["0.25分", "0.5分", "1分", "10点可胡", "16点可胡", "杠上开花", "全求人", "0.25分", "0.5分",
                          "防作弊", "三人缺门", "8点可胡", "无点可胡"]
    numbered(w, "Panel_2", hongzhong, selected=(1, 4, 7, 11), hidden=(14, 15, 16), y=80, visible=0)
    w.open("Layout", "Panel_tail", width=860, height=60, y=20)
    options(w, ["CheckBox_1", "CheckBox_2", "CheckBox_3"], ["四人", "三人", "二人"], selected=["CheckBox_1"], y0=30)
    fix_text_names(w, 3)
    w.close("Layout")
    w.close("Layout")


def daye(w):
    w.open("Layout", "daye_layout", width=860, height=520, x=220, y=0, visible=0)
    w.open("Layout", "top_bg", width=860, height=60, y=460)
    w.leaf("CheckBox", "CheckBox_0", BOX, x=40, y=30, tag=0, selected=1)
    w.leaf("CheckBox", "CheckBox_1", BOX, x=270, y=30, tag=1)
    w.leaf("Text", "Text_1", text="大冶一", fontSize=22, x=68, y=30, anchorX=0, touchEnabled=1)
    w.leaf("Text", "Text_2", text="大冶二", fontSize=22, x=298, y=30, anchorX=0, touchEnabled=1)
    w.leaf("Button", "Button_7", normal="public/help.png", x=800, y=30, width=48, height=48, tag=30)
    w.close("Layout")
    numbered(w, "Panel_1", ROUNDS + ["带关", "不带关", "1分", "2分", "3分", "防作弊", "中途加入"], selected=(1, 6), y=80)
    numbered(w, "Panel_2", ROUNDS + ["16点起胡", "20点起胡", "1分", "0.5分", "0.25分", "1分", "2分", "杠上开花", "全求人",
                                     "防作弊", "中途加入"], selected=(1, 4, 6, 9), y=80, visible=0)
    w.close("Layout")


YX_258 = [("CheckBox_jushu8", "Text_jushu8", "8局"), ("CheckBox_jushu12", "Text_jushu12", "12局"),
          ("CheckBox_jushu16", "Text_jushu16", "16局"), ("CheckBox_ding1", "Text_ding1", "30封顶"),
          ("CheckBox_ding2", "Text_ding2", "50封顶"), ("CheckBox_ding3", "Text_ding3", "100封顶"),
          ("CheckBox_dingno", "Text_dingno", "无封顶"), ("CheckBox_fen1", "Text_fen1", "1分"),
          ("CheckBox_fen2", "Text_fen2", "2分"), ("CheckBox_fen3", "Text_fen3", "3分"),
          ("CheckBox_qiuren", "Text_qiuren", "全求人"), ("CheckBox_gangkai", "Text_gangkai", "杠上开花"),
          ("CheckBox_peng", "Text_pengpeng", "碰碰胡"), ("CheckBox_qidui", "Text_qidui", "豪华七对"),
          ("CheckBox_liangfang", "Text_liang", "亮牌翻癞子"), ("CheckBox_liangno", "Text_liangno", "亮牌不大胡"),
          ("CheckBox_baopei", "Text_baopei", "三口包赔"), ("CheckBox_ip", "Text_ip", "防作弊"),
          ("CheckBox_quemen", "Text_quemen", "三人缺门")]
YX_LUAN = [("CheckBox_ju8", "Text_ju8", "8局"), ("CheckBox_ju12", "Text_ju12", "12局"),
           ("CheckBox_ju16", "Text_ju16", "16局"), ("CheckBox_difen1", "Text_difen1", "1分"),
           ("CheckBox_difen2", "Text_difen2", "2分"), ("CheckBox_difen3", "Text_difen3", "3分"),
           ("CheckBox_ip", "Text_ip", "防作弊"), ("CheckBox_quemen", "Text_quemen", "三人缺门")]


def named(w, panel, rows, selected, **attrs):
    w.open("Layout", panel, width=860, height=360, y=80, **attrs)
    options(w, [r[0] for r in rows], [r[2] for r in rows], selected=selected, hidden=["CheckBox_quemen"])
    # Texts carry their own names.
    start = next(i for i in range(len(w.lines) - 1, -1, -1) if '<Node name="Node_text">' in w.lines[i])
    for j, r in enumerate(rows):
        w.lines[start + 1 + j] = w.lines[start + 1 + j].replace('name="%s"' % r[0], 'name="%s"' % r[1], 1)
    w.close("Layout")


def yangxin(w):
    w.open("Layout", "yangxin_layout", width=860, height=520, x=220, y=0, visible=0)
    options(w, ["CheckBox_1", "CheckBox_2"], ["二五八", "乱将"], selected=["CheckBox_1"], y0=490)
    fix_text_names(w, 2)
    w.leaf("Button", "Button_guizi", normal="public/help.png", x=800, y=490, width=48, height=48, tag=50)
    named(w, "Panel_258", YX_258, ["CheckBox_jushu8", "CheckBox_ding1", "CheckBox_fen1"])
    named(w, "Panel_luan", YX_LUAN, ["CheckBox_ju8", "CheckBox_difen1"], visible=0)
    w.open("Layout", "Panel_tail", width=860, height=60, y=20)
    options(w, ["CheckBox_1", "CheckBox_2", "CheckBox_3", "CheckBox_shaoren", "CheckBox_zhongtu"],
            ["四人", "三人", "二人", "少人开局", "中途加入"], selected=["CheckBox_1"], y0=30)
    start = next(i for i in range(len(w.lines) - 1, -1, -1) if '<Node name="Node_text">' in w.lines[i])
    for j, t in enumerate(["Text_1", "Text_2", "Text_3", "Text_4", "Text_5"]):
        line = w.lines[start + 1 + j]
        w.lines[start + 1 + j] = line[:line.index('name="')] + 'name="%s"' % t + line[line.index('"', line.index('name="') + 6) + 1:]
    w.close("Layout")
    w.close("Layout")


def game_list(w, names_texts, disabled_first=True):
    w.open("ListView", "ListView_item", width=200, height=480, x=0, y=20, direction="vertical")
    for i, (n, t) in enumerate(names_texts):
        attrs = dict(text=t, width=180, height=70, fontSize=26, tag=i, normal="public/btn_dark.png",
                     disabled="public/btn_green.png")
        if i == 0 and disabled_first:
            attrs["enabled"] = 0
        w.leaf("Button", n, **attrs)
    w.close("ListView")


def mahjong(w):
    w.open("Node", "FileNode_1", x=590, y=340)
    w.open("Layout", "Panel_1", width=1080, height=520, x=-540, y=-260)
    w.open("Layout", "Panel_4", width=200, height=520)
    game_list(w, [("Button_1", "黄石麻将"), ("Button_2", "阳新麻将"), ("Button_3", "大冶麻将")])
    w.leaf("ImageView", "Image_2", width=10, height=10)
    w.close("Layout")
    huangshi(w)
    yangxin(w)
    daye(w)
    w.close("Layout")
    w.close("Node")


# Poker-family games: list text, help tag, option labels (box k is label k), the boxes the file
# selects, the boxes it hides, and the rows the boxes sit in (each row keeps its groups together).
POKER = [
    ("510K", 110,
     ["大冶玩法", "黄石玩法", "8局", "16局", "24局", "5分", "10分", "20分", "不记牌", "记牌器", "防作弊", "禁止互动",
      "王癞", "23张"],
     (1, 3, 6, 9), (), [(1, 2), (3, 4, 5), (6, 7, 8), (9, 10), (11, 12, 13, 14)]),
    ("打拱", 111,
     ["王当2", "王当3", "8局", "16局", "24局", "5分", "10分", "20分", "不记牌", "记牌器", "防作弊", "禁止互动",
      "双王自动独"],
     (1, 3, 6, 9), (13,), [(1, 2), (3, 4, 5), (6, 7, 8), (9, 10), (11, 12, 13)]),
    ("干瞪眼", 112,
     ["8局", "16局", "1分", "2分", "3分", "不记牌", "记牌器", "防作弊", "硬炸"],
     (1, 3, 6), (), [(1, 2), (3, 4, 5), (6, 7), (8, 9)]),
    ("斗地主", 113,
     ["8局", "24局", "癞子", "硬炸", "3炸封顶", "4炸封顶", "5炸封顶", "不记牌", "记牌器", "防作弊", "禁止互动"],
     (1, 5, 8), (), [(1, 2), (3, 4), (5, 6, 7), (8, 9), (10, 11)]),
    ("跑得快", 114,
     ["8局", "16局", "16张", "15张", "防作弊", "禁止互动", "显示牌数", "不显示牌数", "可不要", "必须管", "黑桃3先出",
      "红桃3先出", "炸弹可拆", "炸弹不可拆", "四带三"],
     (1, 3, 7, 9, 11, 13), (), [(1, 2, 3, 4), (7, 8, 9, 10), (11, 12, 13, 14), (5, 6, 15)]),
]


# Niuniu: offered only while the hall allows it, so its button is the list's last (hiding it leaves no
# gap) and its layout is number 0.
NIUNIU = ("牛牛", 100,
          ["8局", "16局", "自由抢庄", "抢庄牛牛", "轮庄牛牛", "霸王庄", "下注2/3/4", "下注3/6/8", "明三张", "明四张",
           "手动亮牌", "自动亮牌", "牛牛x4", "牛牛x3", "顺子牛", "同花牛", "五花牛", "葫芦牛", "炸弹牛", "五小牛"],
          (1, 4, 8, 9, 11, 13), (),
          [(1, 2), (3, 4, 5, 6), (7, 8, 9, 10), (11, 12, 13, 14), (15, 16, 17, 18), (19, 20)])


def rowed(w, panel, labels, selected, hidden, rows, keep_open=False, height=360, **attrs):
    """A numbered panel whose boxes sit in the given rows, one row a line."""
    n = len(labels)
    w.open("Layout", panel, width=860, height=height, **attrs)
    place = {}
    for r, row in enumerate(rows):
        for c, k in enumerate(row):
            place[k] = (40 + c * 210, 320 - r * 62)
    for kind in ("Node_checkbox", "Node_text"):
        w.open("Node", kind)
        for k in range(1, n + 1):
            x, y = place[k]
            if kind == "Node_checkbox":
                a = dict(x=x, y=y, tag=k - 1)
                if k in selected:
                    a["selected"] = 1
                if k in hidden:
                    a["visible"] = 0
                w.leaf("CheckBox", "CheckBox_%d" % k, BOX, **a)
            else:
                a = dict(x=x + 28, y=y, tag=k - 1, text=labels[k - 1], fontSize=22, textColor="#e9deff", anchorX=0,
                         touchEnabled=1)
                if k in hidden:
                    a["visible"] = 0
                w.leaf("Text", "Text_%d" % k, **a)
        w.close("Node")
    if not keep_open:
        w.close("Layout")


def poker(w):
    w.open("Node", "FileNode_2", x=590, y=340, visible=0)
    w.open("Layout", "Panel_All", width=1080, height=520, x=-540, y=-260)
    w.open("Layout", "Panel_4", width=200, height=520)
    game_list(w, [("Button_%d" % (i + 2), g[0]) for i, g in enumerate(POKER)] + [("Button_1", NIUNIU[0])])
    w.close("Layout")
    for i, (name, help_tag, labels, selected, hidden, rows) in enumerate(POKER + [NIUNIU]):
        number = 0 if i == len(POKER) else i + 1
        w.open("Layout", "nn_layout_%d" % number, width=860, height=520, x=220, **({} if i == 0 else {"visible": 0}))
        w.leaf("Button", "Button_guizi", normal="public/help.png", x=800, y=490, width=48, height=48, tag=help_tag)
        rowed(w, "Panel_1", labels, selected, hidden, rows, y=100)
        if i == 1:
            # Dagong's players choice.
            w.open("Layout", "Panel_tail", width=860, height=60, y=20)
            w.leaf("CheckBox", "CheckBox_1", BOX, x=40, y=30, tag=13, selected=1)
            w.leaf("CheckBox", "CheckBox_2", BOX, x=250, y=30, tag=14)
            w.leaf("Text", "Text_1", text="四人", fontSize=22, x=68, y=30, anchorX=0, touchEnabled=1)
            w.leaf("Text", "Text_2", text="三人", fontSize=22, x=278, y=30, anchorX=0, touchEnabled=1)
            w.close("Layout")
        w.close("Layout")
    w.close("Layout")
    w.close("Node")


ZIPAI_LABELS = ["8局", "16局", "24局", "1分", "2分", "3分", "防作弊"]


def zipai(w):
    w.open("Node", "FileNode_3", x=590, y=340, visible=0)
    w.open("Layout", "Panel_zipai", width=1080, height=520, x=-540, y=-260)
    w.open("Layout", "Panel_zipai_btns", width=200, height=520)
    game_list(w, [("Button_paohuzi", "黄石字牌"), ("Button_dayezipai", "大冶字牌")])
    w.close("Layout")
    for i, name in enumerate(["paohuzi_layout", "dayezipai_layout"]):
        w.open("Layout", name, width=860, height=520, x=220, **({} if i == 0 else {"visible": 0}))
        rowed(w, "Panel_guize", ZIPAI_LABELS, (1, 4), (), [(1, 2, 3), (4, 5, 6), (7,)], keep_open=True, height=440, y=40)
        w.leaf("Button", "Button_guize", normal="public/help.png", x=800, y=410, width=48, height=48, tag=200 + i)
        w.close("Layout")
        w.close("Layout")
    w.close("Layout")
    w.close("Node")


def main():
    w = W()
    w.lines.append('<?xml version="1.0" encoding="UTF-8"?>')
    w.lines.append("<!-- Generated by resources/tools/gen_create_room.py; edit the script, not this file. -->")
    w.lines.append('<SceneFile file="platform/ExitUi/createRoom.csb">')
    w.depth = 1
    # The background takes every touch on it, so nothing of the home screen below reacts.
    w.open("ImageView", "Image_bg", width=1180, height=680, anchorX=0.5, anchorY=0.5, picture="platform/ExitUi/bg.png",
           touchEnabled=1)
    # The title at the top left, the tabs to its right, the close button in the corner.
    w.leaf("Text", "Text_title", text="创建房间", fontSize=36, x=150, y=650, anchorX=0.5, anchorY=0.5)
    w.leaf("Button", "Button_exit", normal="public/close.png", x=1150, y=650, width=60, height=60)
    w.close("ImageView")
    # The tabs, the pay row and the create button sit on the panel's centre.
    for i, t in enumerate(["麻将", "扑克", "字牌"]):
        attrs = dict(text=t, x=-120 + i * 200, y=300, width=180, height=60, fontSize=28, normal="public/tab.png",
                     disabled="public/tab_on.png")
        if i == 0:
            attrs["enabled"] = 0
        w.leaf("Button", "Button_%d" % (i + 1), **attrs)
    for i, t in enumerate(["房主支付", "AA支付", "代开房间", "大赢家支付"]):
        attrs = dict(x=-480 + i * 200, y=-300, tag=i)
        w.leaf("CheckBox", "CheckBox_%d" % i, BOX, **attrs)
        w.leaf("Text", "Text_pay%d" % i, text=t, fontSize=22, x=-452 + i * 200, y=-300, anchorX=0)
    w.open("Button", "Button_create", text="创建", x=400, y=-300, width=220, height=70, fontSize=30,
           normal="public/btn_gold.png")
    w.leaf("Text", "Text_gold", text="1", fontSize=24, x=190, y=35)
    w.close("Button")
    w.lines.append("</SceneFile>")
    text = "\n".join(w.lines) + "\n"
    # The tab layouts go inside Image_bg (looked up there), before its closing tag; their nodes sit on
    # its centre (590, 340), as the layouts are laid out around it.
    inner = W()
    inner.depth = 2
    mahjong(inner)
    poker(inner)
    zipai(inner)
    text = text.replace("  </ImageView>\n", "\n".join(inner.lines) + "\n  </ImageView>\n", 1)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("%s: %d named widgets" % (OUT, text.count(' name="')))


if __name__ == "__main__":
    main()
