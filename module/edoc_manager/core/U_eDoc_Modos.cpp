/*
 * Translates emission modes between list entries, emission codes and service words, and reads the
 * service's status replies. The status readers walk a reply marker by marker, each step dropping
 * the text up to the marker it found, so the markers must come in the order the code looks for
 * them. A missing marker empties the rest, and the texts read after it stay empty. The list
 * functions depend on each other by position, so a change of order in one must be made in the
 * others.
 */
#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"

namespace {

// The text between two markers with "|" and ";" blanked and trimmed.
QString limpoModos(QString texto)
{
    texto.replace(u'|', u' ');
    texto.replace(u';', u' ');
    return texto.trimmed();
}

// The text before `fim` (all of it without `fim`).
QString ateModos(const QString& texto, const QString& fim)
{
    const qsizetype p = texto.indexOf(fim);
    return p < 0 ? texto : texto.left(p);
}

// The text after the marker and `extra` more characters; empty without the marker.
QString depoisModos(const QString& texto, const QString& marca, int extra = 0)
{
    // With the marker "SCAN=" and 4 extra characters, "SCAN=1234OK" gives "OK"; a text that ends
    // sooner gives an empty string.
    const qsizetype p = texto.indexOf(marca);
    return p < 0 ? QString() : texto.mid(p + marca.size() + extra);
}

} // namespace

// The positions are a contract: formaEmissaoSelecionada() takes index 1 as FS-DA, and
// indiceModoServico() returns 0 to 3 in this order. The caller's SVC name fills index 2.
QStringList modosNFe(const QString& svc)
{
    return {QStringLiteral("Normal"), QStringLiteral("FS-DA"), svc, QStringLiteral("EPEC")};
}

// formaEmissaoCTeSelecionada() and validarStatusCTe() both count on this order.
QStringList modosCTe()
{
    return {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"),
            QStringLiteral("SVC-SP")};
}

// A text that already ends in the suffix comes back unchanged, so repeated calls do not pile it
// up.
QString desabilitarItemModo(const QString& texto)
{
    const QString sufixo = QString::fromUtf16(SufixoModoDesabilitado);
    return texto.endsWith(sufixo) ? texto : texto + sufixo;
}

// FS-DA is recognised by its position, whatever its text says; the others need their exact text.
// An entry marked by desabilitarItemModo() therefore matches none of them and gives the default
// form, as "Normal" does.
TFormaEmissao formaEmissaoSelecionada(int indice, const QString& texto)
{
    if (indice == 1)
        return {5, QStringLiteral("FS-DA"), {}};
    if (texto == u"SVC-AN")
        return {6, QStringLiteral("SVC-AN"), {}};
    if (texto == u"SVC-RS")
        return {7, QStringLiteral("SVC-RS"), {}};
    if (texto == u"EPEC")
        return {4, QStringLiteral("EPEC"), {}};
    return {};
}

// Goes by position alone; 0, -1 for no selection and any unknown index give the default form.
TFormaEmissao formaEmissaoCTeSelecionada(int indice)
{
    switch (indice) {
    case 1:
        return {5, QStringLiteral("FS-DA"), {}};
    case 2:
        return {7, QStringLiteral("SVC-RS"), {}};
    case 3:
        return {8, QStringLiteral("SVC-SP"), {}};
    default:
        return {};
    }
}

// Drops the hyphen from the names shown in the list; "Normal", "EPEC" and any other text pass
// unchanged.
QString nomeModoServicoNFe(const QString& descricao)
{
    if (descricao == u"FS-DA")
        return QStringLiteral("FSDA");
    if (descricao == u"SVC-AN")
        return QStringLiteral("SVCAN");
    if (descricao == u"SVC-RS")
        return QStringLiteral("SVCRS");
    return descricao;
}

// Finds the modosNFe() position of a service word, ignoring case and outer spaces. SVCAN and SVCRS
// share index 2 because the list holds one SVC entry at a time; an unknown word gives -1, which
// callers must not use as an index.
int indiceModoServico(const QString& modo)
{
    const QString m = modo.trimmed().toUpper();
    if (m == u"NORMAL")
        return 0;
    if (m == u"FSDA" || m == u"FS")
        return 1;
    if (m == u"SVCAN" || m == u"SVCRS")
        return 2;
    if (m == u"EPEC")
        return 3;
    return -1;
}

// For example, "AMBIENTE=1|MODOATUAL=Normal|SCAN=xxxxA|NORMAL=xxxxB[Estatística]" gives ambiente
// "1", modo "Normal", scan "A" and sefaz "B". The search is case-sensitive, so the mode "Normal"
// is not taken for the marker "NORMAL=".
TStatusServico validarStatus(const QString& retorno)
{
    QString texto = retorno;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texto = texto.trimmed();
    TStatusServico s;
    texto = depoisModos(texto, QStringLiteral("AMBIENTE="));
    s.ambiente = limpoModos(ateModos(texto, QStringLiteral("MODOATUAL")));
    texto = depoisModos(texto, QStringLiteral("MODOATUAL="));
    s.modo = limpoModos(ateModos(texto, QStringLiteral("SCAN=")));
    // The service writes four characters after each of these markers.
    texto = depoisModos(texto, QStringLiteral("SCAN="), 4);
    s.scan = limpoModos(ateModos(texto, QStringLiteral("NORMAL=")));
    texto = depoisModos(texto, QStringLiteral("NORMAL="), 4);
    s.sefaz = limpoModos(ateModos(texto, QStringLiteral("[Estatística]")));
    return s;
}

TStatusServicoCTe validarStatusCTe(const QString& retorno)
{
    TStatusServicoCTe s;
    QString texto = depoisModos(retorno, QStringLiteral("AMBIENTE="));
    s.ambiente = limpoModos(ateModos(texto, QStringLiteral("MODOATUAL")));
    texto = depoisModos(texto, QStringLiteral("MODOATUAL="));
    // The service pads the mode: only as many characters as the mode's name.
    const QString inicio = texto.left(10).toUpper();
    // Only the first 10 characters are searched, so that words further on in the reply do not
    // count as the mode. "FSDA" followed by padding gives 4 and then index 1; an unknown word
    // gives 0, which leaves `modo` empty and indiceModo at its initial value.
    const int tamanho = inicio.contains(u"NORMAL")                               ? 6
                        : inicio.contains(u"FSDA")                               ? 4
                        : inicio.contains(u"SVCRS") || inicio.contains(u"SVCSP") ? 5
                                                                                 : 0;
    const QString modo = texto.left(tamanho).trimmed();
    if (modo == u"Normal")
        s.indiceModo = 0;
    else if (modo == u"FSDA")
        s.indiceModo = 1;
    else if (modo == u"SVCRS")
        s.indiceModo = 2;
    else if (modo == u"SVCSP")
        s.indiceModo = 3;
    texto = depoisModos(texto, QStringLiteral("SCAN="), 4);
    s.scan = limpoModos(ateModos(texto, QStringLiteral("NORMAL=")));
    texto = depoisModos(texto, QStringLiteral("NORMAL="), 4);
    s.sefaz = limpoModos(ateModos(texto, QStringLiteral("[Estatística]")));
    return s;
}

bool verificarCertificadoVencido(const QString& retorno, QString& texto)
{
    // The upper-case copy serves only to find the phrase; the message is cut from the reply itself
    // and keeps its case.
    const qsizetype p = retorno.toUpper().indexOf(u"CERTIFICADO VENCIDO EM");
    if (p < 0)
        return false;
    // The 43 characters include the 22 of the phrase, which leaves up to 21 for what follows it.
    // `texto` is written only when the result is true.
    texto = QStringLiteral("Atenção! ") + retorno.mid(p, 43);
    return true;
}

QStringList motivosContingencia(const QString& texto)
{
    QStringList motivos;
    for (const QString& parte : texto.split(u';')) {
        const QString motivo = parte.trimmed();
        // Blank parts are dropped, so "a; ;b;" gives just "a" and "b".
        if (!motivo.isEmpty())
            motivos << motivo;
    }
    return motivos;
}

// Returns the value of the first line with that name. The line is split at its first "=", so "X =
// a=b" gives "a=b" for "x", and trimming also removes a CR at the end. A missing name and an empty
// value both give an empty text.
QString valorConfiguracaoServico(const QString& retorno, const QString& nome)
{
    for (const QString& linha : retorno.split(u'\n')) {
        const qsizetype igual = linha.indexOf(u'=');
        // Above 0 and not just found: a line that starts with "=" has no name and is passed over.
        if (igual > 0 && linha.left(igual).trimmed().compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1).trimmed();
    }
    return {};
}

using namespace Qt::StringLiterals;

namespace {

// The mode of a status reply's word; -1 for a word the table lacks.
int modoStatusPDV(const QString& palavra, bool nfe)
{
    // These numbers are not the list positions of indiceModoServico(): EPEC is 4 here and 3 there.
    // SVCAN, EPEC and SVCRS count only with `nfe`; otherwise they give -1 like an unknown word.
    const QString m = palavra.trimmed().toUpper();
    if (m == u"NORMAL")
        return 0;
    if (m == u"FSDA" || m == u"FS")
        return 1;
    if (m == u"DPEC")
        return 2;
    if (m == u"SCAN")
        return 3;
    if (nfe && (m == u"SVCAN" || m == u"EPEC"))
        return 4;
    if (nfe && m == u"SVCRS")
        return 5;
    return -1;
}

} // namespace

TStatusNFCe lerStatusNFCe(const QString& retorno)
{
    QString s = retorno;
    s.replace(u"\r\n"_s, u" "_s);
    s = s.trimmed();
    TStatusNFCe r;
    s = depoisModos(s, u"AMBIENTE="_s);
    r.Ambiente = limpoModos(ateModos(s, u"MODOATUAL"_s));
    s = depoisModos(s, u"MODOATUAL="_s);
    // Modo is set only for a known word; -1 is never stored, and the field keeps its initial
    // value.
    if (const int modo = modoStatusPDV(limpoModos(ateModos(s, u"NORMAL="_s)), false); modo >= 0)
        r.Modo = modo;
    // This reader skips 3 characters after SCAN= and NORMAL=, where validarStatus() skips 4, so
    // "SCAN=123OK" gives "OK".
    s = depoisModos(s, u"SCAN="_s, 3);
    r.SitScan = limpoModos(ateModos(s, u"NORMAL="_s));
    s = depoisModos(s, u"NORMAL="_s, 3);
    r.SitSefaz = limpoModos(ateModos(s, u"[Estatística]"_s));
    return r;
}

TStatusNFCe lerStatusNFeParametros(const QString& retorno)
{
    // The reply the NF-e screens read: the same reader.
    const TStatusServico s = validarStatus(retorno);
    TStatusNFCe r;
    r.Ambiente = s.ambiente;
    r.SitScan = s.scan;
    r.SitSefaz = s.sefaz;
    // Passing true admits the words SVCAN, EPEC and SVCRS, which lerStatusNFCe() does not accept.
    if (const int modo = modoStatusPDV(s.modo, true); modo >= 0)
        r.Modo = modo;
    return r;
}
