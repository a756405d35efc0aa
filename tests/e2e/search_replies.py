#!/usr/bin/env python3
"""Writes COUNT canned replies as a CSV for edbtool import-replies: the rows search_bench
searches (bench/SearchBench.cpp), made by the same generator and phrases, so the key
timing under Wine and the benchmark look at the same table (less the few rows the
generator repeats, with as many more after them). Bodies of 20 to 200
characters, Chinese with some ASCII; every other category Chinese.

usage: search_replies.py COUNT FILE.csv
"""
import csv
import sys

CHINESE = ["您好，", "亲，", "感谢您的耐心等待。", "您的订单已发货，", "请提供订单号，",
           "我们会尽快为您处理。", "售后服务请联系客服，", "支持七天无理由退换货。", "运费由我们承担，",
           "商品均为正品，", "物流信息可在订单详情查看，", "退款将在三个工作日内到账。",
           "如有问题请随时联系我们，", "祝您生活愉快！", "活动期间满减优惠，", "发票可在收货后申请，",
           "颜色以实物为准，", "尺码请参考详情页，", "快递一般两到三天送达，", "已为您登记，"]
ASCII = ["OK ", "VIP ", "App ", "order #A1023 ", "refund ", "tracking ", "SF Express ", "7x24 ",
         "iPhone 15 ", "Wi-Fi ", "size XL ", "www.example.com "]
CHINESE_CATEGORIES = ["常用问候", "售后服务", "价格说明", "物流发货", "活动优惠", "订单问题", "退换货"]
OTHER_CATEGORIES = ["", "FAQ", "English", "VIP", "misc"]


class Lcg:
    """The benchmark's generator, step for step."""

    def __init__(self):
        self.state = 12345

    def next(self, bound):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % bound


def replies(count):
    """The first COUNT distinct rows: the import would skip a repeated one."""
    random = Lcg()
    seen = set()
    i = 0
    while len(seen) < count:
        if i % 2 == 0:
            category = CHINESE_CATEGORIES[random.next(7)]
        else:
            category = OTHER_CATEGORIES[random.next(5)]
        characters = 20 + random.next(181)
        body = ""
        while len(body) < characters:
            body += ASCII[random.next(12)] if random.next(5) == 0 else CHINESE[random.next(20)]
        i += 1
        if (category, body) not in seen:
            seen.add((category, body))
            yield category, body


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    with open(path, "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, lineterminator="\r\n")
        out.writerow(["分类", "正文"])
        out.writerows(replies(count))


if __name__ == "__main__":
    main()
