/*
 * Lists the receipt grid columns: 16 header fields, then name, quantity, price, discount and
 * amount for each of the six line slots, then the maker and the payee, for 16 + 30 + 2 = 48 in
 * all.
 */
#include "BenchGrids.h"

QList<GridColumn> ReceiptGridColumns() {
    QList<GridColumn> c{
        {"shf", "审核否"},     {"djh", "单据编号"},  {"dwmc", "学生姓名"},     {"jz", "家长姓名"},
        {"lxdh", "联系电话"},  {"qqhm", "QQ号码"},   {"njmc", "年级"},         {"xxmc", "学校名称"},
        {"bjmc", "班级"},      {"xqmc", "学期名称"}, {"hjje", "合计应收金额"}, {"sskje", "实收金额"},
        {"wfkje", "未缴金额"}, {"zbz", "备注"},      {"skfs", "收款方式"},     {"drq", "日期"}};
    for (int i = 1; i <= 6; ++i) {
        const QString n = QString::number(i);
        QList<GridColumn> line{{"gg" + n, "名称" + n},
                               {"sl" + n, "数量" + n},
                               {"dj" + n, "单价" + n},
                               {"zk" + n, "优惠金额" + n},
                               {"je" + n, "金额" + n}};
        // In slot 4 only, the discount column comes before the price column.
        if (i == 4) line.swapItemsAt(2, 3);
        c += line;
    }
    c += {{"zdr", "制单人"}, {"crkr", "收款人"}};
    return c;
}
