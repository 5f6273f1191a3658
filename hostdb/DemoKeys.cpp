#include "hostdb/DemoKeys.h"

#include "platform/rtl/CheckDigits.h"

#include <QDate>

namespace hostdb {

QString chaveAcessoDemo(int uf, int diasAtras, const QString& cnpj, int modelo, int serie, int numero,
                        int codigo)
{
    const QString chave = QString::number(uf).rightJustified(2, u'0') +
                          QDate::currentDate().addDays(-diasAtras).toString(QStringLiteral("yyMM")) +
                          cnpj.rightJustified(14, u'0') + QString::number(modelo).rightJustified(2, u'0') +
                          QString::number(serie).rightJustified(3, u'0') +
                          QString::number(numero).rightJustified(9, u'0') + u'1' +
                          QString::number(codigo).rightJustified(8, u'0').right(8);
    return chave + rtl::modulo11(chave, 9, false);
}

} // namespace hostdb
