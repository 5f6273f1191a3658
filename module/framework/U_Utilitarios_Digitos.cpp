#include "module/framework/U_Utilitarios_Digitos.h"

#include "module/framework/ErroConversao.h"
#include "module/framework/U_Utilitarios.h"

namespace {

// The digit at 0-based index i; anything else is a conversion error, as
// StrToInt of that character would be.
int digitoEm(const QString& texto, qsizetype i) {
    const QChar c = texto.at(i);
    if (c < u'0' || c > u'9')
        throw ErroInteiroInvalido(QString(c));
    return c.unicode() - u'0';
}

// Modulo-10 check digit of texto[inicio, fim) (0-based): weights 2, 1, ...
// from the right, two-digit products summed digit by digit.
int digitoModulo10(const QString& texto, qsizetype inicio, qsizetype fim) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = fim - 1; i >= inicio; --i) {
        const int produto = digitoEm(texto, i) * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

} // namespace

QString Modulo11(const QString& Texto, int PesoMaximo, bool Resto) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Texto.size() - 1; i >= 0; --i) {
        soma += digitoEm(Texto, i) * peso;
        peso = peso >= PesoMaximo ? 2 : peso + 1;
    }
    const int r = soma % 11;
    if (Resto)
        return QString::number(r);
    return r > 1 ? QString::number(11 - r) : QStringLiteral("0");
}

bool ValidaCodigoBarrasBoleto(const QString& Texto) {
    if (Texto.size() < 5 || Texto.size() > 44)
        return false;
    // Weights from the last position leftwards; position 5 (index 4) holds
    // the check digit and takes no weight.
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Texto.size() - 1; i >= 0; --i) {
        if (i == 4)
            continue;
        soma += digitoEm(Texto, i) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    const int esperado = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return digitoEm(Texto, 4) == esperado;
}

bool ValidaLinhaDigitavel(const QString& Texto) {
    if (Texto.size() < 32 || Texto.size() > 47)
        return false;
    // Fields 1-9, 11-20 and 22-31 with their digits at 10, 21 and 32; all
    // three are read, so a non-digit anywhere in them raises.
    const bool campo1 = digitoModulo10(Texto, 0, 9) == digitoEm(Texto, 9);
    const bool campo2 = digitoModulo10(Texto, 10, 20) == digitoEm(Texto, 20);
    const bool campo3 = digitoModulo10(Texto, 21, 31) == digitoEm(Texto, 31);
    return campo1 && campo2 && campo3;
}

int DigitoArrecadacao(const QString& Texto, int Modulo) {
    if (Modulo != 10 && Modulo != 11)
        return 0;
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Texto.size() - 1; i >= 0; --i) {
        const QChar c = Texto.at(i);
        if (c < u'0' || c > u'9')
            continue;
        const int produto = (c.unicode() - u'0') * peso;
        if (Modulo == 10) {
            soma += produto / 10 + produto % 10;
            peso = peso == 2 ? 1 : 2;
        } else {
            soma += produto;
            peso = peso == 9 ? 2 : peso + 1;
        }
    }
    if (soma < 1)
        return 0;
    const int r = soma % Modulo;
    if (r == 0)
        return 0;
    if (Modulo == 10)
        return 10 - r;
    return r == 1 ? 0 : 11 - r;
}

QString DigitoAgenciaConta(const QString& Texto) {
    // Seven weights for seven digits; a longer text has only its first seven
    // weighted (callers never pass more).
    static constexpr int pesos[7] = {2, 7, 6, 5, 4, 3, 2};
    const QString numero = ZerosEsquerda(Texto, 7);
    int soma = 0;
    for (qsizetype i = 0; i < 7 && i < numero.size(); ++i)
        soma += digitoEm(numero, i) * pesos[i];
    const int r = soma % 11;
    return r <= 1 ? QStringLiteral("0") : QString::number(11 - r);
}
