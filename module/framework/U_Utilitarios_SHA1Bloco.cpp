#include "module/framework/U_Utilitarios_SHA1Bloco.h"

#include <bit>
#include <cstring>
#include <string.h>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KORDA_SHA1_X86 1
#endif

namespace {

inline std::uint32_t leBigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

#ifdef KORDA_SHA1_X86

// Four rounds per step; G is the step (rounds 4G..4G+3). The message words
// live in four registers that rotate, and E alternates between two.
template <int G>
__attribute__((target("sha,sse4.1"), always_inline)) inline void passoSHA1(__m128i& abcd, __m128i (&e)[2],
                                                                           __m128i (&msg)[4]) {
    __m128i& entrada = e[G % 2];
    if constexpr (G == 0)
        entrada = _mm_add_epi32(entrada, msg[0]);
    else
        entrada = _mm_sha1nexte_epu32(entrada, msg[G % 4]);
    e[(G + 1) % 2] = abcd;
    if constexpr (G >= 3 && G <= 18)
        msg[(G + 1) % 4] = _mm_sha1msg2_epu32(msg[(G + 1) % 4], msg[G % 4]);
    abcd = _mm_sha1rnds4_epu32(abcd, entrada, G / 5);
    if constexpr (G >= 1 && G <= 16)
        msg[(G + 3) % 4] = _mm_sha1msg1_epu32(msg[(G + 3) % 4], msg[G % 4]);
    if constexpr (G >= 2 && G <= 17)
        msg[(G + 2) % 4] = _mm_xor_si128(msg[(G + 2) % 4], msg[G % 4]);
}

template <std::size_t... G>
__attribute__((target("sha,sse4.1"), always_inline)) inline void
oitentaRodadas(__m128i& abcd, __m128i (&e)[2], __m128i (&msg)[4], std::index_sequence<G...>) {
    (passoSHA1<int(G)>(abcd, e, msg), ...);
}

__attribute__((target("sha,sse4.1"))) void
comprimeComInstrucoes(std::uint32_t estado[5], const std::uint8_t* dados, std::size_t blocos) {
    const __m128i ordem = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(estado)), 0x1B);
    __m128i e0 = _mm_set_epi32(int(estado[4]), 0, 0, 0);
    for (; blocos > 0; --blocos, dados += 64) {
        const __m128i abcdAntes = abcd;
        const __m128i eAntes = e0;
        __m128i msg[4];
        for (int i = 0; i < 4; ++i)
            msg[i] =
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dados + 16 * i)), ordem);
        __m128i e[2] = {e0, _mm_setzero_si128()};
        oitentaRodadas(abcd, e, msg, std::make_index_sequence<20>{});
        // After the last step e[0] holds A of round 76, from which nexte derives E.
        e0 = _mm_sha1nexte_epu32(e[0], eAntes);
        abcd = _mm_add_epi32(abcd, abcdAntes);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(estado), _mm_shuffle_epi32(abcd, 0x1B));
    estado[4] = std::uint32_t(_mm_extract_epi32(e0, 3));
}

bool detectaInstrucoes() {
#if defined(__clang__) && __clang_major__ < 16
    // clang before 16 cannot ask for the SHA extension: the portable rounds.
    return false;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1") &&
           __builtin_cpu_supports("ssse3");
#endif
}

#endif

} // namespace

namespace {

// One round; the five working variables rotate by renaming instead of by
// moving, so each group of five rounds leaves them where they started.
template <int T>
inline void rodada(std::uint32_t a, std::uint32_t& b, std::uint32_t c, std::uint32_t d, std::uint32_t& e,
                   std::uint32_t (&w)[16], const std::uint8_t* bloco) {
    std::uint32_t palavra;
    if constexpr (T < 16) {
        palavra = w[T] = leBigEndian(bloco + 4 * T);
    } else {
        palavra = w[T & 15] = std::rotl(w[(T - 3) & 15] ^ w[(T - 8) & 15] ^ w[(T - 14) & 15] ^ w[T & 15], 1);
    }
    std::uint32_t f, k;
    if constexpr (T < 20) {
        f = d ^ (b & (c ^ d));
        k = 0x5A827999;
    } else if constexpr (T < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
    } else if constexpr (T < 60) {
        f = (b & c) | (d & (b | c));
        k = 0x8F1BBCDC;
    } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
    }
    e += std::rotl(a, 5) + f + k + palavra;
    b = std::rotl(b, 30);
}

template <int T>
inline void cincoRodadas(std::uint32_t (&v)[5], std::uint32_t (&w)[16], const std::uint8_t* bloco) {
    rodada<T>(v[0], v[1], v[2], v[3], v[4], w, bloco);
    rodada<T + 1>(v[4], v[0], v[1], v[2], v[3], w, bloco);
    rodada<T + 2>(v[3], v[4], v[0], v[1], v[2], w, bloco);
    rodada<T + 3>(v[2], v[3], v[4], v[0], v[1], w, bloco);
    rodada<T + 4>(v[1], v[2], v[3], v[4], v[0], w, bloco);
}

template <std::size_t... G>
inline void oitentaRodadasPortavel(std::uint32_t (&v)[5], std::uint32_t (&w)[16], const std::uint8_t* bloco,
                                   std::index_sequence<G...>) {
    (cincoRodadas<int(G) * 5>(v, w, bloco), ...);
}

} // namespace

void ComprimeBlocosSHA1Portavel(std::uint32_t Estado[5], const std::uint8_t* Dados, std::size_t Blocos) {
    std::uint32_t w[16];
    std::uint32_t v[5];
    for (; Blocos > 0; --Blocos, Dados += 64) {
        std::memcpy(v, Estado, sizeof v);
        oitentaRodadasPortavel(v, w, Dados, std::make_index_sequence<16>{});
        for (int i = 0; i < 5; ++i)
            Estado[i] += v[i];
    }
    explicit_bzero(w, sizeof w);
    explicit_bzero(v, sizeof v);
}

bool SHA1TemInstrucoes() {
#ifdef KORDA_SHA1_X86
    static const bool tem = detectaInstrucoes();
    return tem;
#else
    return false;
#endif
}

void ComprimeBlocosSHA1(std::uint32_t Estado[5], const std::uint8_t* Dados, std::size_t Blocos) {
#ifdef KORDA_SHA1_X86
    if (SHA1TemInstrucoes()) {
        comprimeComInstrucoes(Estado, Dados, Blocos);
        return;
    }
#endif
    ComprimeBlocosSHA1Portavel(Estado, Dados, Blocos);
}
