#include "module/framework/U_Utilitarios.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Rounding.h"

#include <QDate>
#include <QHash>

#include <cstdlib>

QString SoNumeros(const QString& Texto)
{
    QString digitos;
    digitos.reserve(Texto.size());
    for (QChar c : Texto) {
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    }
    return digitos;
}

QString SoNumeros15(const QString& Texto)
{
    // Read as a number: leading zeros go, then the mask pads to 15. Done on
    // the digits themselves so that long numbers keep every digit.
    QString digitos = SoNumeros(Texto);
    qsizetype zeros = 0;
    while (zeros < digitos.size() && digitos.at(zeros) == u'0')
        ++zeros;
    digitos.remove(0, zeros);
    return digitos.rightJustified(15, u'0');
}

QString TiraBrancos(const QString& Texto)
{
    qsizetype inicio = 0;
    qsizetype fim = Texto.size();
    while (inicio < fim && Texto.at(inicio) == u' ')
        ++inicio;
    while (fim > inicio && Texto.at(fim - 1) == u' ')
        --fim;
    return Texto.mid(inicio, fim - inicio);
}

namespace {

// The fill count comes from the text as given, the text itself is trimmed.
QString preencheEsquerda(const QString& Texto, int Tamanho, QChar fill)
{
    const qsizetype falta = Tamanho - Texto.size();
    return QString(falta > 0 ? falta : 0, fill) + TiraBrancos(Texto);
}

} // namespace

QString EspacosEsquerda(const QString& Texto, int Tamanho)
{
    return preencheEsquerda(Texto, Tamanho, u' ');
}

QString ZerosEsquerda(const QString& Texto, int Tamanho)
{
    return preencheEsquerda(Texto, Tamanho, u'0');
}

QString Replica(QChar Caractere, int Quantidade)
{
    return Quantidade > 0 ? QString(Quantidade, Caractere) : QString();
}

QString TrocaCaractere(const QString& Texto, QChar De, QChar Para)
{
    return QString(Texto).replace(De, Para);
}

QString ApagaTrecho(const QString& Texto, int Posicao, int Quantidade)
{
    // Delphi's Delete: nothing happens outside the text or for no count.
    if (Posicao < 1 || Posicao > Texto.size() || Quantidade <= 0)
        return Texto;
    return QString(Texto).remove(Posicao - 1, Quantidade);
}

namespace {

// The replacement table, as the original 8-bit text held it (hence the
// Windows-1252 characters such as Œ and ƒ); Ü, ü, ð and × stay as they are.
struct Substituicao {
    const char16_t* caracteres;
    char16_t substituto;
};

// clang-format off
constexpr Substituicao tabelaAcentos[] = {
    {u"\"'£¤¬±¶¼½¾¿Þ÷þ”†‡©", u' '},
    {u"ÀÁÂÃÄÅÆ", u'A'}, {u"àáâãäåæª¦", u'a'}, {u"Ç", u'C'}, {u"ç¢", u'c'},
    {u"ÈÉÊË", u'E'}, {u"èéêë", u'e'}, {u"ÌÍÎÏ¡", u'I'}, {u"ìíîï", u'i'},
    {u"Ð", u'D'}, {u"Ñ", u'N'}, {u"ñ", u'n'},
    {u"ÒÓÔÕÖØ", u'O'}, {u"òóôõöøº°§", u'o'}, {u"ÙÚÛ", u'U'}, {u"ùúûµ", u'u'},
    {u"ÝŸ", u'Y'}, {u"ýÿ¥", u'y'}, {u"ß", u'b'}, {u"²", u'2'}, {u"³", u'3'},
    {u"Œ", u'R'}, {u"œŠ", u'S'}, {u"Ž", u'Z'}, {u"ž", u'z'}, {u"ƒ", u'f'},
};
// clang-format on

const QHash<char16_t, char16_t>& mapaAcentos()
{
    static const QHash<char16_t, char16_t> mapa = [] {
        QHash<char16_t, char16_t> m;
        for (const auto& s : tabelaAcentos) {
            for (const char16_t* c = s.caracteres; *c; ++c)
                m.insert(*c, s.substituto);
        }
        return m;
    }();
    return mapa;
}

} // namespace

QString RemoveAcentos(const QString& Texto)
{
    const auto& mapa = mapaAcentos();
    QString r(Texto);
    for (QChar& c : r)
        c = QChar(mapa.value(c.unicode(), c.unicode()));
    return r;
}

double TextoParaNumero(const QString& Texto, double Padrao)
{
    double valor = 0;
    return rtl::TryStrToFloat(QString(Texto).remove(u'.'), valor) ? valor : Padrao;
}

double Arredonda(std::uint8_t Casas, double Valor)
{
    return rtl::RoundTiesToEven(Valor, Casas);
}

rtl::Variant NvlVariant(const rtl::Variant& Valor, const rtl::Variant& Padrao)
{
    return rtl::VarIsNull(Valor) ? Padrao : Valor;
}

void DecodificaDataHora(TRegistroDataHora& Registro, double DataHora)
{
    // As the run-time library does: the whole value in milliseconds first,
    // so 23:59:59.9996 rolls over to the next day instead of showing 1000 ms.
    constexpr long long msPorDia = 86'400'000;
    const long long total = rtl::Round(DataHora * double(msPorDia));
    const long long dias = total / msPorDia;
    const long long ms = std::llabs(total) % msPorDia;
    const QDate data = QDate(1899, 12, 30).addDays(dias);
    Registro.Ano = std::uint16_t(data.year());
    Registro.Mes = std::uint16_t(data.month());
    Registro.Dia = std::uint16_t(data.day());
    Registro.Hora = std::uint16_t(ms / 3'600'000);
    Registro.Minuto = std::uint16_t(ms / 60'000 % 60);
    Registro.Segundo = std::uint16_t(ms / 1000 % 60);
    Registro.Milissegundo = std::uint16_t(ms % 1000);
}
