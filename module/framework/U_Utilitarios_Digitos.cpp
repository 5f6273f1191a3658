#include "module/framework/U_Utilitarios_Digitos.h"

#include "module/framework/ErroConversao.h"
#include "module/framework/U_Utilitarios.h"

#include "platform/rtl/CheckDigits.h"

// The boleto and collection digits live in the run-time library, which the
// boleto component shares; these names forward to them.

QString Modulo11(const QString& Texto, int PesoMaximo, bool Resto)
{
    return rtl::modulo11(Texto, PesoMaximo, Resto);
}

bool ValidaCodigoBarrasBoleto(const QString& Texto)
{
    return rtl::isValidBoletoBarcode(Texto);
}

bool ValidaLinhaDigitavel(const QString& Texto)
{
    return rtl::isValidTypeableLine(Texto);
}

int DigitoArrecadacao(const QString& Texto, int Modulo)
{
    return rtl::collectionDigit(Texto, Modulo);
}

QString DigitoAgenciaConta(const QString& Texto)
{
    // Seven weights for seven digits; a longer text has only its first seven
    // weighted (callers never pass more).
    static constexpr int pesos[7] = {2, 7, 6, 5, 4, 3, 2};
    const QString numero = ZerosEsquerda(Texto, 7);
    int soma = 0;
    for (qsizetype i = 0; i < 7 && i < numero.size(); ++i) {
        const QChar c = numero.at(i);
        if (c < u'0' || c > u'9')
            throw ErroInteiroInvalido(QString(c));
        soma += (c.unicode() - u'0') * pesos[i];
    }
    const int r = soma % 11;
    return r <= 1 ? QStringLiteral("0") : QString::number(11 - r);
}
