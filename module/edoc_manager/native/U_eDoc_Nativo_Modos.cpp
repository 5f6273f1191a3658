/*
 * Turns a state or a chosen entry into emission modes, and asks the services for their status. The
 * box lists and the NF-e and CT-e queries test the state against the same lists, so an offered
 * contingency service and the one queried agree. The status queries all go through one helper that
 * switches the component's mode, calls the service and turns reply or failure into label text.
 * Where a query changes the mode, a guard created beforehand restores it.
 */
#include "module/edoc_manager/native/U_eDoc_Nativo_Modos.h"

#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"

#include <exception>

namespace {

using edoc::OperationMode;

// Puts the component's mode back however the query ends.
struct ModoRestaurado {
    // A reference, so the component must outlive the guard. The mode has to be read before the
    // first query changes it.
    edoc::DocumentComponent& componente;
    OperationMode modo;
    ~ModoRestaurado() { componente.setOperationMode(modo); }
};

// One status call in the mode: the label's text.
QString statusNoModo(edoc::DocumentComponent& componente, OperationMode modo, QString* codigo = nullptr)
{
    try {
        // Inside the try, so a refused mode change also ends as label text.
        componente.setOperationMode(modo);
        const std::optional<TRetornoManager> r = LeRetornoStatusServico(componente.serviceStatus());
        if (!r)
            return QString::fromUtf16(StatusNaoVerificado);
        // Written only when a reply could be read. After a failure the caller's code stays empty,
        // which differs from "107", and the NF-e query goes on to the contingency service.
        if (codigo)
            *codigo = r->situacao;
        return r->situacao == u"107" ? QString::fromUtf16(StatusEmOperacao) : r->descricaoRetorno;
    } catch (const std::exception&) {
        return QString::fromUtf16(StatusNaoVerificado);
    }
}

} // namespace

bool ufNaLista(const QString& uf, const char16_t* lista)
{
    // The length test is needed because a plain text search would also accept an empty text or a
    // single letter such as "S". Case counts: "SP" matches, "sp" does not.
    return uf.size() == 2 && QString::fromUtf16(lista).contains(uf);
}

TListaModos modosNFeNativo(const QString& uf)
{
    TListaModos l;
    l.modos << QStringLiteral("Normal");
    // The two lists share no state, so one SVC entry at most is added: "GO" gives Normal, SVC-RS,
    // EPEC.
    if (ufNaLista(uf, UFsSvcAnNFe)) {
        l.modos << QStringLiteral("SVC-AN");
        l.tituloScan = QStringLiteral("Situação SVC-AN");
    } else if (ufNaLista(uf, UFsSvcRsNFe)) {
        l.modos << QStringLiteral("SVC-RS");
        l.tituloScan = QStringLiteral("Situação SVC-RS");
    }
    l.modos << QStringLiteral("EPEC");
    return l;
}

TListaModos modosCTeNativo(const QString& uf)
{
    TListaModos l;
    l.modos << QStringLiteral("Normal") << QStringLiteral("FS-DA");
    // "SP" gives Normal, FS-DA, SVC-SP, EPEC, NFF; a state in neither list gets no SVC entry and
    // an empty caption.
    if (ufNaLista(uf, UFsSvcSpCTe)) {
        l.modos << QStringLiteral("SVC-SP");
        l.tituloScan = QStringLiteral("Situação SVC-SP");
    }
    if (ufNaLista(uf, UFsSvcRsCTe)) {
        l.modos << QStringLiteral("SVC-RS");
        l.tituloScan = QStringLiteral("Situação SVC-RS");
    }
    l.modos << QStringLiteral("EPEC") << QStringLiteral("NFF");
    return l;
}

TListaModos modosNFCeNativo()
{
    return {{QStringLiteral("Normal")}, {}};
}

bool entradaFSDA(const QString& texto)
{
    return texto.startsWith(u"FS-DA");
}

TFormaEmissao formaEmissaoNativa(const QString& texto)
{
    // Matched by its beginning, yet the form returned carries the plain name "FS-DA".
    if (entradaFSDA(texto))
        return {5, QStringLiteral("FS-DA"), {}};
    if (texto == u"SVC-AN")
        return {6, QStringLiteral("SVC-AN"), {}};
    if (texto == u"SVC-RS")
        return {7, QStringLiteral("SVC-RS"), {}};
    if (texto == u"EPEC")
        return {4, QStringLiteral("EPEC"), {}};
    return {};
}

TFormaEmissao formaEmissaoCTeNativa(const std::optional<QString>& texto)
{
    // The codes are not those of the NF-e: EPEC is 2 here and 4 there. The whole text must match,
    // so a longer FS-DA caption gives 0.
    static const std::pair<const char16_t*, int> formas[] = {{u"Normal", 1}, {u"FS-DA", 5}, {u"SVC-RS", 7},
                                                             {u"SVC-SP", 8}, {u"EPEC", 2},  {u"NFF", 3}};
    if (texto)
        for (const auto& [nome, codigo] : formas)
            if (*texto == QString::fromUtf16(nome))
                return {codigo, QString::fromUtf16(nome), {}};
    return {0, QString(), {}};
}

std::optional<edoc::OperationMode> modoNFeDoNome(const QString& nome)
{
    // Upper case makes "Normal" and "NORMAL" equal. FS-DA, SVC-SP and NFF are not known here and
    // give no mode.
    const QString n = nome.toUpper();
    if (n == u"NORMAL")
        return OperationMode::Normal;
    if (n == u"EPEC")
        return OperationMode::Epec;
    if (n == u"SVC-AN")
        return OperationMode::SvcAn;
    if (n == u"SVC-RS")
        return OperationMode::SvcRs;
    return std::nullopt;
}

std::optional<edoc::OperationMode> modoCTeDoNome(const QString& nome)
{
    const QString n = nome.toUpper();
    if (n == u"NORMAL")
        return OperationMode::Normal;
    if (n == u"FS-DA")
        return OperationMode::Fsda;
    if (n == u"SVC-SP")
        return OperationMode::SvcSp;
    if (n == u"SVC-RS")
        return OperationMode::SvcRs;
    if (n == u"EPEC")
        return OperationMode::Epec;
    if (n == u"NFF")
        return OperationMode::Nff;
    return std::nullopt;
}

TStatusNativo consultarStatusServicoNFe(edoc::DocumentComponent& spdNFe)
{
    // Taken before the first call, so the early return below restores the mode too.
    const ModoRestaurado restaura{spdNFe, spdNFe.operationMode()};
    TStatusNativo s;
    QString codigo;
    s.sefaz = statusNoModo(spdNFe, OperationMode::Normal, &codigo);
    if (codigo == u"107") {
        s.scan = QString::fromUtf16(StatusScanNaoConsultado);
        return s;
    }
    OperationMode svc = OperationMode::Normal;
    if (ufNaLista(spdNFe.uf, UFsSvcAnNFe))
        svc = OperationMode::SvcAn;
    else if (ufNaLista(spdNFe.uf, UFsSvcRsNFe))
        svc = OperationMode::SvcRs;
    s.scan = statusNoModo(spdNFe, svc);
    return s;
}

TStatusNativo consultarStatusServicoCTe(edoc::DocumentComponent& spdCTe)
{
    const ModoRestaurado restaura{spdCTe, spdCTe.operationMode()};
    TStatusNativo s;
    s.sefaz = statusNoModo(spdCTe, OperationMode::Normal);
    if (!ufNaLista(spdCTe.uf, UFsStatusCTe)) {
        s.scan = QString::fromUtf16(StatusSemScan);
        return s;
    }
    // The list tested above joins both SVC lists, so a state outside the SVC-SP one must belong to
    // SVC-RS: "GO" asks SvcRs, "MG" asks SvcSp.
    s.scan =
        statusNoModo(spdCTe, ufNaLista(spdCTe.uf, UFsSvcSpCTe) ? OperationMode::SvcSp : OperationMode::SvcRs);
    return s;
}

TStatusNativo consultarStatusServicoMDFe(edoc::DocumentComponent& spdMDFe)
{
    const ModoRestaurado restaura{spdMDFe, spdMDFe.operationMode()};
    TStatusNativo s;
    s.sefaz = statusNoModo(spdMDFe, OperationMode::Normal);
    // Asked whatever the normal service answered, unlike the NF-e query.
    s.scan = statusNoModo(spdMDFe, OperationMode::Contingency);
    return s;
}

TStatusNativo consultarStatusServicoNFCe(edoc::DocumentComponent& spdNFCe)
{
    TStatusNativo s;
    // The component is asked in the mode it already has, so no guard is needed.
    s.sefaz = statusNoModo(spdNFCe, spdNFCe.operationMode());
    return s;
}
