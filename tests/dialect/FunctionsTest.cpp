#include "DialectFixture.h"

#include <QDate>

// Oracle functions on the embedded database give what Oracle gives.
namespace {

struct Case {
    const char* oracle;
    const char* expected;
};

TEST_F(DialectTest, FunctionsGiveOraclesResults) {
    const Case cases[] = {
        {"select nvl(null,'x'), decode(2,1,'a',2,'b','c') from dual", "x|b"},
        {"select decode(null, null, 'null matches', 'no') from dual", "null matches"},
        {"select decode(3, 1, 'a', 2, 'b') from dual", "<null>"},
        {"select decode('5', 5, 'num') from dual", "num"},
        {"select nvl2(1, 'a', 'b'), nvl2(null, 'a', 'b'), nvl('', 'empty is null') from dual",
         "a|b|empty is null"},
        {"select to_char(5,'00000000'), to_char(-5,'00000000') from dual", " 00000005|-00000005"},
        {"select to_char(1234567.891,'FM999G999G990D90'), to_char(0.5,'FM999G999G990D90') from dual",
         "1.234.567,89|0,50"},
        {"select to_char(1.5,'FM9990D000'), to_char(12.3456,'FM9990D000') from dual", "1,500|12,346"},
        {"select to_char(1234.5, 'FM999999999999990.00'), to_char(2.5, '999999990.0000') from dual",
         "1234.50|         2.5000"},
        {"select to_char(12345, '999') from dual", "####"},
        {"select to_char(5), to_char(2.5), to_char(0.25), to_char(-0.5) from dual", "5|2,5|,25|-,5"},
        {"select to_number('1.234,56'), to_number('12'), to_number('2.5') from dual", "1234.56|12|2.5"},
        {"select to_number('abc') from dual", "ORA-01722: invalid number"},
        {"select to_char(to_date('05/03/2024 14:07:09','dd/mm/yyyy hh24:mi:ss'),'dd/mm/yyyy hh24:mi:ss') "
         "from dual",
         "05/03/2024 14:07:09"},
        {"select to_char(to_date('05/03/2024','DD/MM/YYYY HH24:MI:SS'),'RRRR-MM-DD') || 'T' || "
         "to_char(to_date('05/03/2024 08:00:01','dd/MM/YYYY HH24:MI:ss'),'HH24:MI:SS') from dual",
         "2024-03-05T08:00:01"},
        {"select to_date('30/12/1899','dd/mm/yyyy'), to_date('01/01/2024','dd/mm/yyyy') from dual",
         "0.0|45292.0"},
        {"select to_date('31/02/2024','dd/mm/yyyy') from dual",
         "ORA-01839: date not valid for month specified"},
        {"select to_date('01/13/2024','dd/mm/yyyy') from dual", "ORA-01843: not a valid month"},
        {"select to_char(to_date('01/01/1500'), 'dd/mm/yyyy') from dual", "01/01/1500"},
        {"select to_char(to_date('15/08/2023','dd/mm/yyyy'),'YY'), "
         "to_char(to_date('15/08/2023','dd/mm/yyyy'),'fmDD \"de\" Month') "
         "from dual",
         "23|15 de Agosto"},
        {"select to_char(trunc(to_date('15/08/2023 13:00','dd/mm/yyyy hh24:mi'),'MM'),'dd/mm/yyyy hh24:mi') "
         "from dual",
         "01/08/2023 00:00"},
        {"select to_date('15/08/2023 18:00','dd/mm/yyyy hh24:mi') - to_date('14/08/2023 06:00','dd/mm/yyyy "
         "hh24:mi') "
         "from dual",
         "1.5"},
        {"select to_char(to_date('31/01/2024','dd/mm/yyyy') + 1, 'dd/mm/yyyy') from dual", "01/02/2024"},
        {"select to_char(add_months(to_date('31/01/2024','dd/mm/yyyy'), 1),'dd/mm/yyyy'), "
         "to_char(add_months(to_date('29/02/2024','dd/mm/yyyy'), 1),'dd/mm/yyyy'), "
         "to_char(add_months(to_date('15/01/2024','dd/mm/yyyy'), -2),'dd/mm/yyyy') from dual",
         "29/02/2024|31/03/2024|15/11/2023"},
        {"select to_char(last_day(to_date('10/02/2023','dd/mm/yyyy')),'dd/mm/yyyy') from dual", "28/02/2023"},
        {"select months_between(to_date('15/03/2024','dd/mm/yyyy'), to_date('15/01/2024','dd/mm/yyyy')) from "
         "dual",
         "2"},
        {"select round(2.5), round(-2.5), round(2.675, 2), round(1234.5, -2), trunc(2.679, 2), trunc(-1.5) "
         "from dual",
         "3|-3|2.68|1200|2.67|-1"},
        // A value just short of a whole number reads as that number at 15 digits.
        {"select trunc(2.9999999999999996), trunc(-2.9999999999999996), trunc(45000.99), trunc(45000), "
         "trunc(-0.25) from dual",
         "3|-3|45000|45000|0"},
        {"select 5/2, 7/7, 10 - 6/4 from dual", "2.5|1.0|8.5"},
        {"select 'a' || null || 'b', null || null, 'n' || 5 || 2.5 from dual", "ab|<null>|n52,5"},
        // A CASE inside a chain, starting a chain or holding one is still Oracle's NULL-transparent ||.
        {"select 'a' || case when 1 = 1 then null end || 'b', case when 1 = 2 then 'x' end || 'c', "
         "case when 1 = 1 then 'd' || null || 'e' else 'f' end, "
         "'<' || case when 1 = 1 then case when 2 = 2 then null || 'g' end || null end || '>' from dual",
         "ab|c|de|<g>"},
        {"select lpad('7', 3, '0'), lpad('abcdef', 3), rpad('ab', 5, '*') || '|', rpad(' ', 3) || '.' from "
         "dual",
         "007|abc|ab***||   ."},
        {"select instr('CORPORATE FLOOR','OR', 3, 2), instr('CORPORATE FLOOR','OR', -3, 2), instr('abc', "
         "'z') from dual",
         "14|2|0"},
        {"select substr('abcdef', 0, 2), substr('abcdef', -3), substr('abcdef', -3, 2), substr('abc', 5) "
         "from dual",
         "ab|def|de|<null>"},
        {"select ltrim('xxyabc', 'xy'), rtrim('abc   '), trim('  a  '), trim('   '), ltrim(rtrim('  7  ')) "
         "from dual",
         "abc|abc|a|<null>|7"},
        {"select trim(leading '0' from '00120'), trim(trailing '0' from '00120'), trim(both 'x' from 'xaxx') "
         "from dual",
         "120|0012|a"},
        {"select upper('ação é'), lower('ÇÃO'), initcap('são PAULO') from dual", "AÇÃO É|ção|São Paulo"},
        {"select replace('a.b.c', '.', ','), replace('a.b', '.'), replace('abc', null, 'x'), length('ação'), "
         "length('') "
         "from dual",
         "a,b,c|ab|abc|4|<null>"},
        {"select greatest(1, 3, 2), least('b', 'a', 'c'), greatest(1, null) from dual", "3|a|<null>"},
        {"select mod(7, 3), mod(-7, 3), mod(7, 0), sign(-4), floor(-1.5), ceil(1.2), power(2, 10) from dual",
         "1|-1|7|-1|-2|2|1024"},
        {"select chr(65), ascii('A'), extract(year from to_date('15/08/2023','dd/mm/yyyy')) from dual",
         "A|65|2023"},
        {"select cast('12.50' as number), cast(5 as varchar2(10)) from dual", "12.5|5"},
        {"select case when 'Abc' like 'a%' then 'ci' else 'cs' end, case when 'Abc' like 'A_c' then 'y' end "
         "from dual",
         "cs|y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(QString::fromUtf8(c.oracle)), QString::fromUtf8(c.expected)) << c.oracle;
}

TEST_F(DialectTest, SysdateIsTodaysDayNumber) {
    const QString today = run(QStringLiteral("select to_char(sysdate, 'dd/mm/yyyy') from dual"));
    EXPECT_EQ(today, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(run(QStringLiteral("select case when trunc(sysdate) <= sysdate and sysdate - 0.125 < sysdate "
                                 "then 'ok' end from dual")),
              QStringLiteral("ok"));
    EXPECT_EQ(run(QStringLiteral("select trunc(sysdate) || ' - x' from dual")), today + u" - x");
}

TEST_F(DialectTest, UserComesFromTheSession) {
    EXPECT_EQ(run(QStringLiteral("select nvl(user, '-') from dual")), QStringLiteral("-"));
    db::dialect::setSessionUser(db, QStringLiteral("MARIA"), 42);
    EXPECT_EQ(run(QStringLiteral("select trim(user), uid from dual")), QStringLiteral("MARIA|42"));
}

TEST_F(DialectTest, AggregatesAndAnalytics) {
    exec(QStringLiteral("create table t (g number, v varchar2(10 char), n number(10,2))"));
    exec(QStringLiteral("insert into t values (1, 'b', 1.5)"));
    exec(QStringLiteral("insert into t values (1, 'a', 2)"));
    exec(QStringLiteral("insert into t values (2, 'c', 3)"));
    EXPECT_EQ(run(QStringLiteral(
                  "select g, listagg(v, ', ') within group (order by v desc) from t group by g order by g")),
              QStringLiteral("1|b, a\n2|c"));
    EXPECT_EQ(run(QStringLiteral("select g, wm_concat(v) from t where g = 2 group by g")),
              QStringLiteral("2|c"));
    EXPECT_EQ(run(QStringLiteral("select v, sum(n) over () total, count(1)over() qtde from t order by v")),
              QStringLiteral("a|6.5|3\nb|6.5|3\nc|6.5|3"));
}

} // namespace
