// Portable transcendental functions in plain double arithmetic (no FMA, no long double, no C
// library calls), so every machine and every optimisation level gives the same bits. Arguments
// are reduced exactly (Cody-Waite for moderate angles, a long multiply by the bits of 2/pi for
// large ones) and the kernels are minimax polynomials evaluated with double-double corrections;
// results are within one ulp and nearly always correctly rounded. The constants and coefficients
// are derived by tests/util/math_tables.py.
#include "util/util_math.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace {

// A value carried as an unevaluated sum hi + lo with |lo| <= ulp(hi) / 2.
struct DD {
  double hi, lo;
};

struct LogEntry {
  double invc;               // 128/j rounded to double
  double logc_hi, logc_lo;   // -log(invc)
};

constexpr double INF = std::numeric_limits<double>::infinity();
// Every NaN result is this one, so that no machine's NaN sign or payload reaches a hash.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr uint64_t SIGN_BIT = 0x8000000000000000ull;
constexpr uint64_t MANTISSA = 0x000fffffffffffffull;
// Adding then subtracting this rounds |v| < 2^51 to the nearest integer (ties to even).
constexpr double ROUNDER = 0x1.8p52;

constexpr double PI_HI = 0x1.921fb54442d18p+1, PI_LO = 0x1.1a62633145c07p-53;
constexpr double PIO2_HI = 0x1.921fb54442d18p+0, PIO2_LO = 0x1.1a62633145c07p-54;
constexpr double PIO4_HI = 0x1.921fb54442d18p-1, PIO4_LO = 0x1.1a62633145c07p-55;
constexpr double THREE_PIO4 = 0x1.2d97c7f3321d2p+1;  // 3 pi / 4 rounded
constexpr double INV_PIO2 = 0x1.45f306dc9c883p-1;    // 2 / pi rounded
// pi/2 in four parts; the first three have at most 33 significant bits so that n times them is
// exact for n < 2^20.
constexpr double PIO2_1 = 0x1.921fb54400000p+0;
constexpr double PIO2_2 = 0x1.0b4611a600000p-34;
constexpr double PIO2_3 = 0x1.3198a2e000000p-69;
constexpr double PIO2_4 = 0x1.b839a252049c1p-104;
constexpr double MEDIUM_LIMIT = 0x1.8p20;  // above this the reduction multiplies by 2/pi's bits

constexpr double ATAN_HALF_HI = 0x1.dac670561bb4fp-2, ATAN_HALF_LO = 0x1.a2b7f222f65e2p-56;
constexpr double ATAN_3HALF_HI = 0x1.f730bd281f69bp-1, ATAN_3HALF_LO = 0x1.007887af0cbbdp-56;

constexpr double INV_LN2_64 = 0x1.71547652b82fep+6;  // 64 / ln 2
// ln2/64 in two parts; the first has 34 significant bits so that k times it is exact for
// |k| < 2^19.
constexpr double LN2_64_1 = 0x1.62e42fef80000p-7;
constexpr double LN2_64_2 = 0x1.1cf79abc9e3b4p-42;
// ln 2 in two parts; the first has 42 significant bits so that e times it is exact for all
// binary exponents e.
constexpr double LN2_HI = 0x1.62e42fefa3800p-1;
constexpr double LN2_LO = 0x1.ef35793c76730p-45;

// sin(y) = y + y^3 S(y^2) on |y| <= 0.7854
constexpr double S1 = -0x1.5555555555555p-3, S2 = 0x1.1111111111068p-7,
                 S3 = -0x1.a01a019ffe08bp-13, S4 = 0x1.71de3a332c264p-19,
                 S5 = -0x1.ae642b992b706p-26, S6 = 0x1.61093a09fccc2p-33,
                 S7 = -0x1.9fb6744d554fbp-41;
// cos(y) = 1 - y^2/2 + y^4 C(y^2) on |y| <= 0.7854
constexpr double C1 = 0x1.5555555555553p-5, C2 = -0x1.6c16c16c15eb2p-10,
                 C3 = 0x1.a01a019dcd396p-16, C4 = -0x1.27e4f8be3d8adp-22,
                 C5 = 0x1.1eea59c8685e2p-29, C6 = -0x1.8fe25364cce60p-37;
// atan(u) = u + u^3 A(u^2) on |u| <= 7/16
constexpr double A[12] = {-0x1.5555555555552p-2, 0x1.9999999998fb8p-3, -0x1.2492492444de4p-3,
                          0x1.c71c71a103c7bp-4,  -0x1.745d11c432b21p-4, 0x1.3b132f123e353p-4,
                          -0x1.110903191192ap-4, 0x1.e13268bb7c6c4p-5, -0x1.a9fa5099e226ep-5,
                          0x1.6b1a892bc9772p-5,  -0x1.055dec72eba57p-5, 0x1.c05e28c64e080p-7};
// atan(i/16) for i = 0..16, rounded to double: the table of the f32 arc tangent's quick form
constexpr double ATAN_SIXTEENTHS[17] = {
    0.0,                   0x1.ff55bb72cfdeap-5, 0x1.fd5ba9aac2f6ep-4, 0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3, 0x1.362773707ebccp-2, 0x1.6f61941e4def1p-2, 0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2, 0x1.0657e94db30d0p-1, 0x1.1e00babdefeb4p-1, 0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1, 0x1.5d58987169b18p-1, 0x1.700a7c5784634p-1, 0x1.819d0b7158a4dp-1,
    0x1.921fb54442d18p-1};
// atan(u) = u + u^3 (Q1 + u^2 (Q2 + u^2 (Q3 + u^2 Q4))) + O(u^11): the Taylor terms, enough
// on |u| <= 1/32 to leave a relative error below 2^-53
constexpr double Q1 = -0x1.5555555555555p-2, Q2 = 0x1.999999999999ap-3,
                 Q3 = -0x1.2492492492492p-3, Q4 = 0x1.c71c71c71c71cp-4;
// exp(r) - 1 = r + r^2/2 + r^3 E(r) on |r| <= ln2/128
constexpr double E3 = 0x1.5555555555252p-3, E4 = 0x1.5555555554f4ep-5,
                 E5 = 0x1.11111d96250bfp-7, E6 = 0x1.6c16d433b4b12p-10;
// log(1 + r) = r - r^2/2 + r^3 G(r) on |r| <= 1/180
constexpr double G3 = 0x1.5555555555557p-2, G4 = -0x1.000000000000ap-2,
                 G5 = 0x1.999999978bc8bp-3, G6 = -0x1.555555516e178p-3,
                 G7 = 0x1.2494fcf72be18p-3, G8 = -0x1.00033e44af1d0p-3;

// 2/pi in 32-bit words, most significant first: 2/pi = sum of word k times 2^(-32(k+1)).
constexpr uint32_t TWO_OVER_PI[40] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041,
    0xfe5163ab, 0xdebbc561, 0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c,
    0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484, 0xe99c7026, 0xb45f7e41,
    0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d,
    0x7527bac7, 0xebe5f17b, 0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08,
    0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d,
};

// 2^(j/64) as a double-double, j = 0..63.
constexpr DD EXP_TABLE[64] = {
    {0x1.0000000000000p+0, 0.0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

// For j = 90..181: 128/j rounded to double, and -log of that rounded value as a double-double.
constexpr LogEntry LOG_TABLE[92] = {
    {0x1.6c16c16c16c17p+0, -0x1.68ac83e9c6a15p-2, 0x1.acd8a9145ff44p-57},
    {0x1.6816816816817p+0, -0x1.5d5bddf595f31p-2, -0x1.d5f75b9a23ae4p-59},
    {0x1.642c8590b2164p+0, -0x1.522ae0738a3d7p-2, -0x1.3840b263acb43p-56},
    {0x1.6058160581606p+0, -0x1.4718dc271c41cp-2, -0x1.d8fb4c14c56eep-56},
    {0x1.5c9882b931057p+0, -0x1.3c25277333183p-2, -0x1.152d81af5713ap-56},
    {0x1.58ed2308158edp+0, -0x1.314f1e1d35ce3p-2, -0x1.22966f61a3c23p-56},
    {0x1.5555555555555p+0, -0x1.269621134db91p-2, -0x1.e0efadd9db02ap-56},
    {0x1.51d07eae2f815p+0, -0x1.1bf99635a6b95p-2, 0x1.e9575c2124912p-56},
    {0x1.4e5e0a72f0539p+0, -0x1.1178e8227e47ap-2, -0x1.b8ce2d07f1cb7p-56},
    {0x1.4afd6a052bf5bp+0, -0x1.07138604d5864p-2, 0x1.24e912b16ec8bp-60},
    {0x1.47ae147ae147bp+0, -0x1.f991c6cb3b37ap-3, -0x1.ecca0cdf30143p-58},
    {0x1.446f86562d9fbp+0, -0x1.e530effe71013p-3, 0x1.f7627ef82f3f0p-57},
    {0x1.4141414141414p+0, -0x1.d1037f2655e7bp-3, 0x1.3f3adb7b71cbcp-58},
    {0x1.3e22cbce4a902p+0, -0x1.bd087383bd8aap-3, 0x1.1165504ad749ep-59},
    {0x1.3b13b13b13b14p+0, -0x1.a93ed3c8ad9e5p-3, -0x1.bcafa9de97202p-57},
    {0x1.3813813813814p+0, -0x1.95a5adcf70182p-3, -0x1.8a16283fdbd1cp-57},
    {0x1.3521cfb2b78c1p+0, -0x1.823c16551a3c0p-3, -0x1.6dcd318f4187ep-57},
    {0x1.323e34a2b10bfp+0, -0x1.6f0128b756ab9p-3, 0x1.37967087859b9p-59},
    {0x1.2f684bda12f68p+0, -0x1.5bf406b543db0p-3, 0x1.1f5b44c0df7f7p-61},
    {0x1.2c9fb4d812ca0p+0, -0x1.4913d8333b563p-3, 0x1.0d5604930f137p-58},
    {0x1.29e4129e4129ep+0, -0x1.365fcb0159014p-3, -0x1.bea08d2dca256p-57},
    {0x1.27350b8812735p+0, -0x1.23d712a49c201p-3, -0x1.51c7e9efae297p-57},
    {0x1.2492492492492p+0, -0x1.1178e8227e47ap-3, 0x1.0e63a5f01c693p-58},
    {0x1.21fb78121fb78p+0, -0x1.fe89139dbd565p-4, 0x1.ac9f4215f9394p-58},
    {0x1.1f7047dc11f70p+0, -0x1.da7276384469ep-4, -0x1.401fa71733017p-58},
    {0x1.1cf06ada2811dp+0, -0x1.b6ac88dad5b1dp-4, 0x1.002bf768e52d0p-58},
    {0x1.1a7b9611a7b96p+0, -0x1.9335e5d594988p-4, 0x1.478a85704ccb7p-58},
    {0x1.1811811811812p+0, -0x1.700d30aeac0e8p-4, -0x1.a36a677b4c8b2p-59},
    {0x1.15b1e5f75270dp+0, -0x1.4d3115d207eacp-4, -0x1.da7d0b1e10b2fp-60},
    {0x1.135c81135c811p+0, -0x1.2aa04a44717a1p-4, -0x1.aea2c72d05c08p-58},
    {0x1.1111111111111p+0, -0x1.08598b59e3a06p-4, 0x1.dd7009902bf32p-58},
    {0x1.0ecf56be69c90p+0, -0x1.ccb73cdddb2d0p-5, 0x1.e48fb0500efd5p-59},
    {0x1.0c9714fbcda3bp+0, -0x1.894aa149fb34bp-5, 0x1.2ba0b44cfaee5p-59},
    {0x1.0a6810a6810a7p+0, -0x1.466aed42de3f9p-5, 0x1.9badefe942718p-60},
    {0x1.0842108421084p+0, -0x1.0415d89e74440p-5, -0x1.c05cf1d753621p-59},
    {0x1.0624dd2f1a9fcp+0, -0x1.8492528c8cac5p-6, 0x1.d192d0619fa68p-60},
    {0x1.0410410410410p+0, -0x1.0205658935837p-6, -0x1.27c8e8416e717p-60},
    {0x1.0204081020408p+0, -0x1.010157588de69p-7, -0x1.46662d417cecep-62},
    {0x1.0000000000000p+0, 0.0, 0.0},
    {0x1.fc07f01fc07f0p-1, 0x1.fe02a6b106799p-8, -0x1.e44b7e3711e7fp-67},
    {0x1.f81f81f81f820p-1, 0x1.fc0a8b0fc03c4p-7, -0x1.83092c5964281p-62},
    {0x1.f44659e4a4271p-1, 0x1.7b91b07d5b126p-6, -0x1.6d80ab38e9430p-62},
    {0x1.f07c1f07c1f08p-1, 0x1.f829b0e7832f8p-6, 0x1.33e3f04f1ef25p-60},
    {0x1.ecc07b301ecc0p-1, 0x1.39e87b9febd68p-5, -0x1.5bfa937f551b7p-59},
    {0x1.e9131abf0b767p-1, 0x1.77458f632dcffp-5, 0x1.8d3ca87b92968p-63},
    {0x1.e573ac901e574p-1, 0x1.b42dd711971b9p-5, 0x1.0a34531f67db5p-59},
    {0x1.e1e1e1e1e1e1ep-1, 0x1.f0a30c01162a8p-5, 0x1.85f325c5bbacdp-59},
    {0x1.de5d6e3f8868ap-1, 0x1.16536eea37ae3p-4, 0x1.2189705cf74cap-58},
    {0x1.dae6076b981dbp-1, 0x1.341d7961bd1d0p-4, -0x1.3599f227becbbp-58},
    {0x1.d77b654b82c34p-1, 0x1.51b073f06183cp-4, -0x1.5b61c65e5741ap-58},
    {0x1.d41d41d41d41dp-1, 0x1.6f0d28ae56b4ep-4, -0x1.20db323097324p-59},
    {0x1.d0cb58f6ec074p-1, 0x1.8c345d6319b23p-4, -0x1.294d2f5668495p-58},
    {0x1.cd85689039b0bp-1, 0x1.a926d3a4ad562p-4, -0x1.d7a16eab1e2adp-59},
    {0x1.ca4b3055ee191p-1, 0x1.c5e548f5bc743p-4, 0x1.2eb0bf7c0b0d9p-59},
    {0x1.c71c71c71c71cp-1, 0x1.e27076e2af2eap-4, -0x1.61578001e015ap-60},
    {0x1.c3f8f01c3f8f0p-1, 0x1.fec9131dbeabcp-4, -0x1.5746b9981b36cp-58},
    {0x1.c0e070381c0e0p-1, 0x1.0d77e7cd08e5bp-3, 0x1.9a5dc5e9030adp-57},
    {0x1.bdd2b899406f7p-1, 0x1.1b72ad52f67a2p-3, -0x1.fbe7ee5c69946p-57},
    {0x1.bacf914c1bad0p-1, 0x1.29552f81ff521p-3, 0x1.301771c407dc0p-57},
    {0x1.b7d6c3dda338bp-1, 0x1.371fc201e8f75p-3, 0x1.e6cb62af18a02p-62},
    {0x1.b4e81b4e81b4fp-1, 0x1.44d2b6ccb7d1cp-3, 0x1.7d3d950f87e23p-59},
    {0x1.b2036406c80d9p-1, 0x1.526e5e3a1b438p-3, -0x1.546ff8a470d3ap-57},
    {0x1.af286bca1af28p-1, 0x1.5ff3070a793d6p-3, -0x1.bc60efafc6f6cp-58},
    {0x1.ac5701ac5701bp-1, 0x1.6d60fe719d21bp-3, 0x1.d551d97132e87p-57},
    {0x1.a98ef606a63bep-1, 0x1.7ab890210d907p-3, -0x1.1072534a57e7dp-57},
    {0x1.a6d01a6d01a6dp-1, 0x1.87fa06520c911p-3, -0x1.9f7fdbfa08d9ap-57},
    {0x1.a41a41a41a41ap-1, 0x1.9525a9cf456b6p-3, -0x1.26fb3e2b1d1dap-57},
    {0x1.a16d3f97a4b02p-1, 0x1.a23bc1fe2b561p-3, 0x1.24dc46c1ea664p-57},
    {0x1.9ec8e951033d9p-1, 0x1.af3c94e80bff3p-3, 0x1.a3398064df33ep-57},
    {0x1.9c2d14ee4a102p-1, 0x1.bc286742d8cd4p-3, 0x1.cfce744870f57p-58},
    {0x1.999999999999ap-1, 0x1.c8ff7c79a9a20p-3, -0x1.4f689f8434011p-57},
    {0x1.970e4f80cb872p-1, 0x1.d5c216b4fbb94p-3, -0x1.a37794d03657dp-58},
    {0x1.948b0fcd6e9e0p-1, 0x1.e27076e2af2e8p-3, -0x1.61578001e015ep-59},
    {0x1.920fb49d0e229p-1, 0x1.ef0adcbdc5935p-3, 0x1.e8637950dc20dp-57},
    {0x1.8f9c18f9c18fap-1, 0x1.fb9186d5e3e29p-3, 0x1.355519b0de535p-57},
    {0x1.8d3018d3018d3p-1, 0x1.0402594b4d041p-2, -0x1.08ec217a5022dp-57},
    {0x1.8acb90f6bf3aap-1, 0x1.0a324e27390e2p-2, 0x1.bdcfde8061c03p-56},
    {0x1.886e5f0abb04ap-1, 0x1.1058bf9ae4ad4p-2, 0x1.3f415699663ecp-63},
    {0x1.8618618618618p-1, 0x1.1675cababa60fp-2, 0x1.ce63eab883727p-61},
    {0x1.83c977ab2beddp-1, 0x1.1c898c16999fbp-2, 0x1.9f1a39d500e3cp-56},
    {0x1.8181818181818p-1, 0x1.22941fbcf7966p-2, -0x1.dbd7ac258a2bdp-58},
    {0x1.7f405fd017f40p-1, 0x1.2895a13de86a4p-2, 0x1.7ad24c13f040fp-56},
    {0x1.7d05f417d05f4p-1, 0x1.2e8e2bae11d31p-2, -0x1.1e99b72bd7bf2p-57},
    {0x1.7ad2208e0ecc3p-1, 0x1.347dd9a987d56p-2, -0x1.16ea62c048cfbp-56},
    {0x1.78a4c8178a4c8p-1, 0x1.3a64c556945eap-2, 0x1.cbcd735d03424p-60},
    {0x1.767dce434a9b1p-1, 0x1.404308686a7e4p-2, -0x1.f79f6c1059cdbp-57},
    {0x1.745d1745d1746p-1, 0x1.4618bc21c5ec2p-2, -0x1.7a42642661c62p-61},
    {0x1.724287f46debcp-1, 0x1.4be5f957778a1p-2, -0x1.4b366b609027ap-58},
    {0x1.702e05c0b8170p-1, 0x1.51aad872df82ep-2, -0x1.d8db0a7cc1543p-56},
    {0x1.6e1f76b4337c7p-1, 0x1.5767717455a6cp-2, -0x1.fb2a49af933e8p-57},
    {0x1.6c16c16c16c17p-1, 0x1.5d1bdbf5809cap-2, -0x1.7dc9c7c23801fp-56},
    {0x1.6a13cd1537290p-1, 0x1.62c82f2b9c796p-2, -0x1.090a0dd59fe35p-58},
};

uint64_t bits_of(double v) { return std::bit_cast<uint64_t>(v); }
double from_bits(uint64_t b) { return std::bit_cast<double>(b); }
double abs_of(double v) { return from_bits(bits_of(v) & ~SIGN_BIT); }
bool sign_of(double v) { return (bits_of(v) & SIGN_BIT) != 0; }

// 2^k for -1022 <= k <= 1023.
double pow2(int k) { return from_bits(static_cast<uint64_t>(k + 1023) << 52); }

// v * 2^k. The steps keep v normal, so a result that leaves the normal range is rounded once.
double scale_pow2(double v, int k) {
  for (int i = 0; i < 2 && k > 1023; i++) {
    v *= pow2(1023);
    k -= 1023;
  }
  for (int i = 0; i < 2 && k < -1022; i++) {
    v *= pow2(-969);
    k += 969;
  }
  if (k > 1023) k = 1023;
  if (k < -1022) k = -1022;
  return v * pow2(k);
}

// floor(log2(a)) for finite a > 0, subnormals included.
int exponent_of(double a) {
  uint64_t b = bits_of(a);
  int biased = static_cast<int>(b >> 52);
  if (biased == 0) return 63 - std::countl_zero(b) - 1074;
  return biased - 1023;
}

// Error-free transformations (Knuth's two-sum, Dekker's split and product).
DD two_sum(double a, double b) {
  double s = a + b;
  double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

DD fast_two_sum(double a, double b) {  // needs |a| >= |b| or a == 0
  double s = a + b;
  return {s, b - (s - a)};
}

DD two_prod(double a, double b) {  // exact while |a|, |b| < 2^995 and nothing underflows
  double p = a * b;
  double ca = 134217729.0 * a, cb = 134217729.0 * b;
  double ah = ca - (ca - a), bh = cb - (cb - b);
  double al = a - ah, bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD dd_div(DD a, DD b) {
  double q1 = a.hi / b.hi;
  DD p = two_prod(q1, b.hi);
  double r = (((a.hi - p.hi) - p.lo) + a.lo) - q1 * b.lo;
  return fast_two_sum(q1, r / b.hi);
}

// ---- trigonometric functions ----

// ax (finite, >= 1.5 * 2^20) minus the nearest multiple n pi/2, from the product of ax's 53-bit
// significand with a 224-bit window of 2/pi; the words above the window only add multiples of 4
// to ax 2/pi and the words below it change the fraction by less than 2^-135. Returns n mod 4.
int reduce_pio2_large(double ax, DD* y) {
  constexpr int WORDS = 7, LIMBS = WORDS + 2;
  uint64_t b = bits_of(ax);
  int e = static_cast<int>(b >> 52) - 1075;  // ax = mant * 2^e, e >= -32
  uint64_t mant = (b & MANTISSA) | (1ull << 52);
  int k0 = e >= 2 ? (e - 2) >> 5 : 0;
  int point = 32 * (k0 + WORDS) - e;  // the product's bit at 2^0
  uint64_t m[2] = {mant & 0xffffffffu, mant >> 32};
  uint32_t p[LIMBS] = {};
  for (int i = 0; i < WORDS; i++) {
    uint64_t w = TWO_OVER_PI[k0 + WORDS - 1 - i];
    uint64_t carry = 0;
    for (int j = 0; j < 2; j++) {
      uint64_t t = w * m[j] + p[i + j] + carry;
      p[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    p[i + 2] = static_cast<uint32_t>(carry);
  }
  auto chunk = [&p](int pos) -> uint64_t {  // 32 bits of the product from bit pos up
    int limb = pos >> 5, off = pos & 31;
    uint64_t lo = limb < LIMBS ? p[limb] : 0;
    uint64_t hi = limb + 1 < LIMBS ? p[limb + 1] : 0;
    return (((hi << 32) | lo) >> off) & 0xffffffffu;
  };
  int n = static_cast<int>(chunk(point) & 3);
  uint64_t fh = (chunk(point - 32) << 32) | chunk(point - 64);
  uint64_t fl = (chunk(point - 96) << 32) | chunk(point - 128);
  bool neg = (fh >> 63) != 0;
  if (neg) {  // fraction >= 1/2: round n up and take 1 - fraction
    n = (n + 1) & 3;
    fl = ~fl + 1;
    fh = ~fh + (fl == 0 ? 1 : 0);
  }
  int lz = 0;
  if (fh == 0) {
    fh = fl;
    fl = 0;
    lz = 64;
  }
  if (fh == 0) {
    *y = {0.0, 0.0};
    return n;
  }
  int sh = std::countl_zero(fh);
  if (sh != 0) {
    fh = (fh << sh) | (fl >> (64 - sh));
    fl <<= sh;
    lz += sh;
  }
  double vh = static_cast<double>(fh >> 11) * pow2(-53 - lz);
  double vl = static_cast<double>(((fh & 0x7ff) << 42) | (fl >> 22)) * pow2(-106 - lz);
  DD pr = two_prod(vh, PIO2_HI);
  DD r = fast_two_sum(pr.hi, pr.lo + (vh * PIO2_LO + vl * PIO2_HI));
  *y = neg ? DD{-r.hi, -r.lo} : r;
  return n;
}

// ax (finite, >= 0) minus the nearest multiple n pi/2 as a double-double with |y| <= pi/4 (a hair
// more when the rounding of n is off by one). Returns n mod 4.
int reduce_pio2(double ax, DD* y) {
  if (ax <= PIO4_HI) {
    *y = {ax, 0.0};
    return 0;
  }
  if (ax >= MEDIUM_LIMIT) return reduce_pio2_large(ax, y);
  double nd = (ax * INV_PIO2 + ROUNDER) - ROUNDER;  // n < 2^20
  double a = ax - nd * PIO2_1;  // exact: the product is exact and within a factor 2 of ax
  DD s1 = two_sum(a, -(nd * PIO2_2));
  DD s2 = two_sum(s1.hi, -(nd * PIO2_3));
  *y = two_sum(s2.hi, (s1.lo + s2.lo) - nd * PIO2_4);
  return static_cast<int>(nd) & 3;
}

DD sin_dd(DD y) {
  double z = y.hi * y.hi;
  double s = S1 + z * (S2 + z * (S3 + z * (S4 + z * (S5 + z * (S6 + z * S7)))));
  // sin(hi + lo) = sin(hi) + lo cos(hi), and cos(hi) = 1 - z/2 to the precision lo needs
  double tail = z * y.hi * s + (y.lo - 0.5 * z * y.lo);
  return fast_two_sum(y.hi, tail);
}

DD cos_dd(DD y) {
  DD z = two_prod(y.hi, y.hi);
  double hz = 0.5 * z.hi;
  double w = 1.0 - hz;
  double c = C1 + z.hi * (C2 + z.hi * (C3 + z.hi * (C4 + z.hi * (C5 + z.hi * C6))));
  // (1 - w) - hz is the rounding error of w, exactly; cos(hi + lo) = cos(hi) - lo sin(hi)
  double tail = ((1.0 - w) - hz) + (z.hi * z.hi * c - (0.5 * z.lo + y.hi * y.lo));
  return fast_two_sum(w, tail);
}

// ---- arc tangent ----

// atan(t) for t = th + tl with 0 < th < 2^61, as a double-double. Reduced through
// atan(t) = atan(c) + atan((t - c) / (1 + t c)) for c = 1/2, 1, 3/2 and atan(t) = pi/2 - atan(1/t)
// to |u| <= 7/16.
DD atan_dd(double th, double tl) {
  double bh = 0.0, bl = 0.0;
  DD u = {th, tl};
  if (th >= 2.4375) {
    bh = PIO2_HI;
    bl = PIO2_LO;
    DD inv = dd_div({1.0, 0.0}, {th, tl});
    u = {-inv.hi, -inv.lo};
  } else if (th >= 0.4375) {
    double c;
    if (th < 0.6875) {
      c = 0.5;
      bh = ATAN_HALF_HI;
      bl = ATAN_HALF_LO;
    } else if (th < 1.1875) {
      c = 1.0;
      bh = PIO4_HI;
      bl = PIO4_LO;
    } else {
      c = 1.5;
      bh = ATAN_3HALF_HI;
      bl = ATAN_3HALF_LO;
    }
    DD num = fast_two_sum(th - c, tl);  // th - c is exact
    DD tc = two_prod(th, c);
    DD den = two_sum(1.0, tc.hi);
    den = fast_two_sum(den.hi, den.lo + (tc.lo + tl * c));
    u = dd_div(num, den);
  }
  double z = u.hi * u.hi;
  double a = A[11];
  for (int i = 10; i >= 0; i--) a = A[i] + z * a;
  // atan(hi + lo) = atan(hi) + lo / (1 + hi^2), and 1 / (1 + z) = 1 - z to the precision lo needs
  double tail = u.hi * z * a;
  DD s = two_sum(bh, u.hi);
  return fast_two_sum(s.hi, s.lo + bl + (u.lo - u.lo * z) + tail);
}

// ---- exponential and logarithm ----

// exp(xh + xl) for -746 <= xh <= 710 and |xl| <= ulp(xh): exp(r) 2^(j/64) 2^m with
// xh + xl = (64 m + j) ln2/64 + r, |r| <= ln2/128. Overflows to inf and underflows to zero as
// IEEE arithmetic does.
double exp_dd(double xh, double xl) {
  double kd = (xh * INV_LN2_64 + ROUNDER) - ROUNDER;
  int k = static_cast<int>(kd);  // |k| < 2^17
  double r = xh - kd * LN2_64_1;  // exact: the product is exact and within a factor 2 of xh
  DD rr = two_sum(r, xl - kd * LN2_64_2);
  const DD& t = EXP_TABLE[k & 63];
  int m = k >> 6;  // floor(k / 64)
  double rh = rr.hi;
  // exp(r) - 1 less its first-order term rh
  double p = rr.lo + rh * rr.lo + rh * rh * (0.5 + rh * (E3 + rh * (E4 + rh * (E5 + rh * E6))));
  double v = t.hi + (t.hi * rh + (t.hi * p + t.lo));
  return scale_pow2(v, m);
}

// log(x) for finite x > 0 as a double-double: e ln2 - log(invc) + log(1 + r) with
// x = 2^e m, r = m invc - 1 computed exactly.
DD log_dd(double x) {
  uint64_t b = bits_of(x);
  int e = 0;
  if ((b >> 52) == 0) {  // subnormal
    b = bits_of(x * 0x1p54);
    e = -54;
  }
  e += static_cast<int>(b >> 52) - 1023;
  double m = from_bits((b & MANTISSA) | (1023ull << 52));  // in [1, 2)
  if (m > 1.4140625) {
    m *= 0.5;
    e += 1;
  }
  int j = static_cast<int>((m * 128.0 + ROUNDER) - ROUNDER);  // 91..181
  const LogEntry& t = LOG_TABLE[j - 90];
  DD pm = two_prod(m, t.invc);
  DD r = two_sum(pm.hi - 1.0, pm.lo);  // pm.hi - 1 is exact
  DD h = two_prod(r.hi, r.hi);         // r^2 / 2
  h.hi *= 0.5;
  h.lo = h.lo * 0.5 + r.hi * r.lo;
  double ed = e;
  DD a = two_sum(ed * LN2_HI, t.logc_hi);
  DD s = two_sum(a.hi, r.hi);
  DD c = two_sum(s.hi, -h.hi);
  double rh = r.hi;
  double tail = rh * rh * rh * (G3 + rh * (G4 + rh * (G5 + rh * (G6 + rh * (G7 + rh * G8)))));
  double lo = a.lo + s.lo + c.lo + ed * LN2_LO + t.logc_lo + r.lo - h.lo + tail;
  return two_sum(c.hi, lo);
}

// 0 when y (finite, non-zero) is not an integer, 1 when it is odd, 2 when even.
int integer_kind(double y) {
  uint64_t b = bits_of(y);
  int e = static_cast<int>((b >> 52) & 0x7ff) - 1023;
  if (e < 0) return 0;
  if (e >= 53) return 2;
  uint64_t mant = (b & MANTISSA) | (1ull << 52);
  int shift = 52 - e;
  if ((mant & ((1ull << shift) - 1)) != 0) return 0;
  return ((mant >> shift) & 1) != 0 ? 1 : 2;
}

}  // namespace

double util_sin(double x) {
  double ax = abs_of(x);
  if (!(ax < INF)) return NOT_A_NUMBER;  // for NaN and infinities
  if (ax < 0x1p-26) return x;
  DD y;
  int n = reduce_pio2(ax, &y);
  double r = (n & 1) ? cos_dd(y).hi : sin_dd(y).hi;
  if (n & 2) r = -r;
  return sign_of(x) ? -r : r;
}

double util_cos(double x) {
  double ax = abs_of(x);
  if (!(ax < INF)) return NOT_A_NUMBER;
  if (ax < 0x1p-27) return 1.0;
  DD y;
  int n = reduce_pio2(ax, &y);
  double r = (n & 1) ? sin_dd(y).hi : cos_dd(y).hi;
  return (n == 1 || n == 2) ? -r : r;
}

double util_tan(double x) {
  double ax = abs_of(x);
  if (!(ax < INF)) return NOT_A_NUMBER;
  if (ax < 0x1p-27) return x;
  DD y;
  int n = reduce_pio2(ax, &y);
  DD s = sin_dd(y), c = cos_dd(y);
  double r = (n & 1) ? -dd_div(c, s).hi : dd_div(s, c).hi;
  return sign_of(x) ? -r : r;
}

double util_atan(double x) {
  double ax = abs_of(x);
  if (ax != ax) return NOT_A_NUMBER;
  double r;
  if (ax >= 0x1p60) {
    r = PIO2_HI;  // pi/2 - 1/x rounds to it
  } else if (ax < 0x1p-27) {
    return x;
  } else {
    r = atan_dd(ax, 0.0).hi;
  }
  return sign_of(x) ? -r : r;
}

double util_atan2(double y, double x) {
  if (x != x || y != y) return NOT_A_NUMBER;
  bool sy = sign_of(y), sx = sign_of(x);
  double ay = abs_of(y), ax = abs_of(x);
  double r;
  if (ay == 0.0) {
    r = sx ? PI_HI : 0.0;
  } else if (ax == 0.0) {
    r = PIO2_HI;
  } else if (ax == INF) {
    if (ay == INF) r = sx ? THREE_PIO4 : PIO4_HI;
    else r = sx ? PI_HI : 0.0;
  } else if (ay == INF) {
    r = PIO2_HI;
  } else {
    int d = exponent_of(ay) - exponent_of(ax);
    if (d > 60) {
      r = PIO2_HI;  // |y/x| > 2^60: pi/2 - x/y rounds to pi/2
    } else if (d < -60) {
      r = sx ? PI_HI : ay / ax;  // |y/x| < 2^-59: atan rounds to the quotient
    } else {
      // Scale so that the double-double quotient neither overflows nor loses bits.
      int k = -exponent_of(ax);
      DD t = dd_div({scale_pow2(ay, k), 0.0}, {scale_pow2(ax, k), 0.0});
      if (!sx && t.hi < 0x1p-27) {
        r = t.hi;
      } else {
        DD a = atan_dd(t.hi, t.lo);
        if (sx) {
          DD s = two_sum(PI_HI, -a.hi);
          r = s.hi + (s.lo + (PI_LO - a.lo));
        } else {
          r = a.hi;
        }
      }
    }
  }
  return sy ? -r : r;
}

double util_exp(double x) {
  if (x != x) return NOT_A_NUMBER;
  if (x > 710.0) return INF;
  if (x < -746.0) return 0.0;
  return exp_dd(x, 0.0);
}

double util_log(double x) {
  if (x != x) return NOT_A_NUMBER;
  if (x <= 0.0) return x == 0.0 ? -INF : NOT_A_NUMBER;
  if (x == INF) return x;
  return log_dd(x).hi;
}

double util_pow(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (x != x || y != y) return NOT_A_NUMBER;
  int kind = integer_kind(y);
  double ax = abs_of(x);
  if (abs_of(y) == INF) {
    if (ax == 1.0) return 1.0;  // (-1)^(+-inf)
    return (ax > 1.0) == (y > 0.0) ? INF : 0.0;
  }
  bool odd_negative = sign_of(x) && kind == 1;
  if (ax == 0.0) {
    if (y < 0.0) return odd_negative ? -INF : INF;
    return odd_negative ? -0.0 : 0.0;
  }
  if (ax == INF) {
    if (y < 0.0) return odd_negative ? -0.0 : 0.0;
    return odd_negative ? -INF : INF;
  }
  if (sign_of(x) && kind == 0) return NOT_A_NUMBER;  // negative base, non-integer exponent
  DD l = log_dd(ax);
  double z0 = y * l.hi;
  double r;
  if (z0 > 710.0) {
    r = INF;
  } else if (z0 < -746.0) {
    r = 0.0;
  } else {
    // |y| < 2^63 here since |log x| >= 2^-54, so the product splits safely
    DD p = two_prod(y, l.hi);
    DD z = fast_two_sum(p.hi, p.lo + y * l.lo);
    r = exp_dd(z.hi, z.lo);
  }
  return odd_negative ? -r : r;
}

namespace {

// The f32 sine and cosine: the same bits as rounding util_sin and util_cos, mostly without their
// double-double kernels. The argument is reduced exactly as util_sin reduces it, then the
// kernels' polynomials are evaluated in plain double. Their relative error stays below 2^-49
// and util_sin's is within an ulp (2^-52), so the double form lies between k (1 - 2^-42) and
// k (1 + 2^-42) of the plain value k. When both ends round to the same f32, that f32 is the
// double form's rounding (rounding keeps order, and the quadrant's sign change commutes with
// it); otherwise (about one call in 2^17) the double form decides.
constexpr double QUICK_MARGIN = 0x1p-42;

// Below this size of the reduced argument (small bends, angles near a quarter turn) the terms
// from S4 and C4 on add less than 2^-50 of the result and are left out.
constexpr double QUICK_SHORT = 0x1p-4;

double quick_sin_kernel(const DD& y) {
  const double z = y.hi * y.hi;
  const double s = abs_of(y.hi) < QUICK_SHORT
                       ? S1 + z * (S2 + z * S3)
                       : S1 + z * (S2 + z * (S3 + z * (S4 + z * (S5 + z * (S6 + z * S7)))));
  return y.hi + (y.lo + y.hi * z * s);
}

double quick_cos_kernel(const DD& y) {
  const double z = y.hi * y.hi;
  const double c = abs_of(y.hi) < QUICK_SHORT ? C1 + z * (C2 + z * C3)
                                              : C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6))));
  return 1.0 - (0.5 * z - (z * z * c - y.hi * y.lo));
}

// v rounded to f32 when every value within the margin of v rounds alike.
bool quick_round(double v, float* out) {
  const double m = abs_of(v) * QUICK_MARGIN;
  const float lo = static_cast<float>(v - m);
  if (lo != static_cast<float>(v + m)) return false;
  *out = lo;
  return true;
}

// The quick sine of x from its reduction y, n (util_sin reduces for 2^-26 <= |x| < inf), signs
// applied as util_sin applies them; false when the double form must decide.
bool quick_sin(float x, const DD& y, int n, float* out) {
  float r;
  if (!quick_round((n & 1) ? quick_cos_kernel(y) : quick_sin_kernel(y), &r)) return false;
  if (n & 2) r = -r;
  *out = sign_of(x) ? -r : r;
  return true;
}

// The same for the cosine (util_cos reduces for 2^-27 <= |x| < inf).
bool quick_cos(const DD& y, int n, float* out) {
  float r;
  if (!quick_round((n & 1) ? quick_sin_kernel(y) : quick_cos_kernel(y), &r)) return false;
  *out = (n == 1 || n == 2) ? -r : r;
  return true;
}

}  // namespace

// util_sin and util_cos answer these without a reduction: x itself, and 1.
constexpr double SIN_IS_X = 0x1p-26, COS_IS_ONE = 0x1p-27;

float util_sinf(float x) {
  const double ax = abs_of(x);
  if (ax < SIN_IS_X) return x;
  if (ax < INF) {
    DD y;
    const int n = reduce_pio2(ax, &y);
    float r;
    if (quick_sin(x, y, n, &r)) return r;
  }
  return static_cast<float>(util_sin(x));
}

float util_cosf(float x) {
  const double ax = abs_of(x);
  if (ax < COS_IS_ONE) return 1.0f;
  if (ax < INF) {
    DD y;
    const int n = reduce_pio2(ax, &y);
    float r;
    if (quick_cos(y, n, &r)) return r;
  }
  return static_cast<float>(util_cos(x));
}

void util_sincosf(float x, float* sine, float* cosine) {
  const double ax = abs_of(x);
  // A zero angle (a vector at rest) is the common case.
  if (ax < COS_IS_ONE) {
    *sine = x;
    *cosine = 1.0f;
    return;
  }
  // One reduction serves both where util_sin and util_cos would both reduce.
  if (ax >= SIN_IS_X && ax < INF) {
    DD y;
    const int n = reduce_pio2(ax, &y);
    if (!quick_sin(x, y, n, sine)) *sine = static_cast<float>(util_sin(x));
    if (!quick_cos(y, n, cosine)) *cosine = static_cast<float>(util_cos(x));
    return;
  }
  *sine = util_sinf(x);
  *cosine = util_cosf(x);
}
float util_tanf(float x) { return static_cast<float>(util_tan(x)); }
float util_atanf(float x) { return static_cast<float>(util_atan(x)); }
// The same bits as rounding util_atan2 to f32, mostly without its double-double work. For
// finite non-zero arguments a plain double estimate is formed: the quotient q of the smaller
// by the larger size, c = the nearest sixteenth to q, atan(q) = atan(c) + atan(u) with
// u = (n - c d) / (d + c n) (numerator and denominator exact, |u| <= 1/32), then the octant
// and quadrant. Its relative error stays below 2^-48 and util_atan2's is within an ulp
// (2^-52), so util_atan2 lies between a (1 - 2^-42) and a (1 + 2^-42). When both ends round
// to the same f32 that f32 is util_atan2's rounding; otherwise (about one call in 2^17) the
// full form decides. Only exactly rounded IEEE operations are used, so every machine agrees.
float util_atan2f(float y, float x) {
  const double dy = y, dx = x;
  const double ay = abs_of(dy), ax = abs_of(dx);
  // A zero y (a vector at rest is the common case): util_atan2's 0 or pi with the sign of y.
  if (ay == 0.0 && ax == ax) {
    const float r = sign_of(dx) ? static_cast<float>(PI_HI) : 0.0f;
    return sign_of(dy) ? -r : r;
  }
  if (ay > 0.0 && ax > 0.0 && ay < INF && ax < INF) {  // NaN fails these too
    const bool steep = ay > ax;
    const double n = steep ? ax : ay;
    const double d = steep ? ay : ax;
    const int i = static_cast<int>(n / d * 16.0 + 0.5);  // 0..16
    const double c = i * 0.0625;
    const double u = (n - c * d) / (d + c * n);
    const double z = u * u;
    double a = ATAN_SIXTEENTHS[i] + (u + u * z * (Q1 + z * (Q2 + z * (Q3 + z * Q4))));
    if (steep) a = PIO2_HI - a;
    if (sign_of(dx)) a = PI_HI - a;
    const double margin = a * 0x1p-42;
    const float lo = static_cast<float>(a - margin);
    if (lo == static_cast<float>(a + margin)) return sign_of(dy) ? -lo : lo;
  }
  return static_cast<float>(util_atan2(y, x));
}
float util_expf(float x) { return static_cast<float>(util_exp(x)); }
float util_logf(float x) { return static_cast<float>(util_log(x)); }
float util_powf(float x, float y) { return static_cast<float>(util_pow(x, y)); }
