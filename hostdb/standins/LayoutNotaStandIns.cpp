#include "hostdb/standins/LayoutNotaStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

namespace hostdb {

namespace {

// Below one thousand; `shortOne` ends a trailing one as "UN" (before a noun).
QString belowThousand(int n, bool shortOne)
{
    static const char* const units[] = {
        "",           "UNO",        "DOS",        "TRES",         "CUATRO",      "CINCO",      "SEIS",
        "SIETE",      "OCHO",       "NUEVE",      "DIEZ",         "ONCE",        "DOCE",       "TRECE",
        "CATORCE",    "QUINCE",     "DIECISEIS",  "DIECISIETE",   "DIECIOCHO",   "DIECINUEVE", "VEINTE",
        "VEINTIUNO",  "VEINTIDOS",  "VEINTITRES", "VEINTICUATRO", "VEINTICINCO", "VEINTISEIS", "VEINTISIETE",
        "VEINTIOCHO", "VEINTINUEVE"};
    static const char* const tens[] = {"",          "",        "",        "TREINTA", "CUARENTA",
                                       "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
    static const char* const hundreds[] = {
        "",           "CIENTO",      "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS",
        "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};
    QStringList words;
    if (n == 100)
        return QStringLiteral("CIEN");
    if (n >= 100)
        words << QString::fromLatin1(hundreds[n / 100]);
    const int rest = n % 100;
    if (rest > 0 && rest < 30) {
        words << QString::fromLatin1(units[rest]);
    } else if (rest >= 30) {
        words << QString::fromLatin1(tens[rest / 10]);
        if (rest % 10)
            words << QStringLiteral("Y") << QString::fromLatin1(units[rest % 10]);
    }
    QString text = words.join(u' ');
    if (shortOne && text.endsWith(QLatin1String("UNO")))
        text.chop(1);
    return text;
}

} // namespace

QString spanishWords(long long amount)
{
    amount = std::llabs(amount);
    if (amount == 0)
        return QStringLiteral("CERO");
    const int billions = int(amount / 1000000000000LL);
    const long long millions = (amount / 1000000) % 1000000;
    const int thousands = int((amount / 1000) % 1000);
    const int units = int(amount % 1000);
    QStringList words;
    if (billions)
        words << (billions == 1 ? QStringLiteral("UN BILLON")
                                : belowThousand(billions, true) + QStringLiteral(" BILLONES"));
    if (millions) {
        // A million is counted in thousands too: "DOS MIL MILLONES".
        const int highMillions = int(millions / 1000);
        const int lowMillions = int(millions % 1000);
        QString count;
        if (highMillions)
            count = highMillions == 1 ? QStringLiteral("MIL") : belowThousand(highMillions, true) + QStringLiteral(" MIL");
        if (lowMillions)
            count += (count.isEmpty() ? QString() : QStringLiteral(" ")) + belowThousand(lowMillions, true);
        words << (millions == 1 ? QStringLiteral("UN MILLON") : count + QStringLiteral(" MILLONES"));
    }
    if (thousands)
        words << (thousands == 1 ? QStringLiteral("MIL") : belowThousand(thousands, true) + QStringLiteral(" MIL"));
    if (units)
        words << belowThousand(units, true);
    return words.join(u' ');
}

void registerLayoutNotaStandIns()
{
    using db::routines::Mode;
    db::routines::registerRoutine(
        {QStringLiteral("KORDA.EXTENSO_ESPANHOL"),
         {Mode::In, Mode::In},
         true,
         [](sqlite3* handle, std::vector<rtl::Variant>& args) -> rtl::Variant {
             if (args.empty() || args[0].isNull())
                 return rtl::Null;
             const long long cents = std::llround(std::fabs(args[0].toFloat()) * 100.0);
             QString text = spanishWords(cents / 100);
             const rtl::Variant currency =
                 args.size() > 1 && !args[1].isNull()
                     ? scalar(handle, "SELECT DESCRICAO FROM KORDA_FIN.INDICE WHERE CODIGO_INDICE = :1",
                              {args[1]})
                     : rtl::Null;
             if (!currency.isNull() && !currency.toString().trimmed().isEmpty())
                 text += u' ' + currency.toString().trimmed().toUpper();
             if (cents % 100)
                 text += QStringLiteral(" CON %1/100").arg(int(cents % 100), 2, 10, QLatin1Char('0'));
             return text;
         }});
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_FIS.PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE"),
         {Mode::In},
         true,
         [](sqlite3* handle, std::vector<rtl::Variant>& args) -> rtl::Variant {
             if (args.empty() || args[0].isNull())
                 return rtl::Null;
             return scalar(handle,
                           "SELECT GROUP_CONCAT(NUMERO_TITULO, ', ') FROM (SELECT T.NUMERO_TITULO "
                           "FROM KORDA_FIS.COMPROVANTE_RETENCAO_IVA_TITULO R, KORDA_FIN.TITULO_PAGAR T "
                           "WHERE R.ID_COMPROVANTE_RETENCAO_IVA = :1 "
                           "AND T.SEQUENCIAL_TITULO_PAGAR = R.SEQUENCIAL_TITULO_PAGAR "
                           "ORDER BY T.NUMERO_TITULO)",
                           {args[0]});
         }});
}

} // namespace hostdb
