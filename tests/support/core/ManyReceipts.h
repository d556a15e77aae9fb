#pragma once
#include "DatabaseEnv.h"

// More rows than a list reads at once, several times over.
constexpr int ManyReceipts = 3000;

// Receipts K00001 … K03000 of students 学生1 … 学生3000, each with its number as amount.
inline void addManyReceipts(DatabaseEnv& env) {
    env.exec("with recursive n(i) as (select 1 union all select i+1 from n where i< ?) "
             "insert into x_djb(djh,drq,dwmc,bjmc,hjje,sskje,wfkje) "
             "select 'K'||substr('0000'||i,-5),'2024-03-07','学生'||i,'一班',i,i,0 from n",
             {ManyReceipts});
}
