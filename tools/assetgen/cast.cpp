// cast.cpp: the twenty-four applicants, one per department, with two variants each.
#include "tools/assetgen/cast.h"

namespace assetgen {
namespace {

namespace skin {
// Holds the table from which the applicants' portraits and texts are made. The palettes name
// colours shared by several people, Make packs a base look, and Build lists each applicant with a
// key, a title, that look and two variants. Cast builds the table once and hands out a reference
// to it. A variant stores only its Detail and texts; its picture is the base look with that Detail
// set, so a change to a base look alters all three sprites of that applicant.
const Color kFair = Rgb(0xffe3cf);
const Color kLight = Rgb(0xf9d3b4);
const Color kWarm = Rgb(0xefbf97);
const Color kTan = Rgb(0xd9a179);
const Color kBrown = Rgb(0xb57c56);
const Color kDeep = Rgb(0x8a5a3d);
}  // namespace skin

namespace hair {
// Hair colours reach further than the hair: the portrait code also derives the brows, beard,
// moustache and stray strand from them.
const Color kBlack = Rgb(0x2f2a36);
const Color kDarkBrown = Rgb(0x4b3226);
const Color kBrown = Rgb(0x7b4a2c);
const Color kChestnut = Rgb(0x9c5a33);
const Color kAuburn = Rgb(0xb5522e);
const Color kBlonde = Rgb(0xeac46c);
const Color kGrey = Rgb(0xa9a7b0);
const Color kPink = Rgb(0xee93b6);
const Color kBlueBlack = Rgb(0x2c3550);
const Color kSilver = Rgb(0xc6c4cc);
}  // namespace hair

namespace card {
// A tint is the full-strength end of the card's gradient. The paler top and the darker rim are
// derived from it, so one value recolours the whole card.
const Color kSky = Rgb(0xd4e8ff);
const Color kBlush = Rgb(0xffdce4);
const Color kMint = Rgb(0xd3f2e2);
const Color kLavender = Rgb(0xe6ddff);
const Color kAqua = Rgb(0xcff2f2);
const Color kLemon = Rgb(0xfff1b8);
const Color kCream = Rgb(0xfbebd2);
const Color kCoral = Rgb(0xffd6cc);
}  // namespace card

const Color kWhiteShirt = Rgb(0xfbfbff);
const Color kBlueShirt = Rgb(0xdbe9fb);

// Takes the look's parts by position, and five of them are plain colours, so a swapped suit, shirt
// or tie still compiles. The order is skin, hair, suit, shirt, tie, card. The detail is not set
// here; Applicant::LookOf puts it on a copy.
Look Make(FaceShape face, Color skinTone, HairStyle style, Color hairColor, Color suit, Color shirt,
          Neckwear neck, Color tie, Color cardTint, bool lashes, bool glasses = false) {
  Look l;
  l.face = face;
  l.skin = skinTone;
  l.hair = style;
  l.hairColor = hairColor;
  l.suit = suit;
  l.shirt = shirt;
  l.neck = neck;
  l.tie = tie;
  l.card = cardTint;
  l.lashes = lashes;
  l.glasses = glasses;
  return l;
}

// Lists the applicants in the order of their numbers. The key is the stem of the sprite names, so
// "chara01" gives "chara01_n", "chara01_a" and "chara01_b"; a duplicate key would make two people
// share file names. In the info texts "@" separates lines, and the first variant of an entry is a,
// the second b.
std::vector<Applicant> Build() {
  using F = FaceShape;
  using H = HairStyle;
  using N = Neckwear;
  using D = Detail;
  std::vector<Applicant> c;
  c.push_back(
      {"chara01",
       "No.01 营业部",
       Make(F::Round, skin::kLight, H::Short, hair::kBlack, Rgb(0x2e3f6e), kBlueShirt, N::Tie,
            Rgb(0xf0b429), card::kSky, false),
       {D::SweatDrop, "满头大汗的营业员", "一天拜访三十家客户@汗水就是他的名片@面试时也在拼命擦汗"},
       {D::Badge, "销冠徽章营业员",
        "胸前别着月度销冠徽章@据说能把空调卖给企鹅@期望薪资：提成上不封顶"}});
  c.push_back({"chara02",
               "No.02 人事部",
               Make(F::Oval, skin::kFair, H::Bob, hair::kBrown, Rgb(0x8a8f9c), kWhiteShirt,
                    N::Ribbon, Rgb(0x34508a), card::kBlush, true),
               {D::Glasses, "眼光毒辣的人事", "戴上眼镜之后@一眼看穿简历里的水分@面试者都怕她三分"},
               {D::Flower, "小花胸针的人事",
                "胸口的小花是她的幸运物@说话温柔但问题犀利@最爱问：你的缺点是什么？"}});
  c.push_back(
      {"chara03",
       "No.03 财务部",
       Make(F::Square, skin::kWarm, H::SlickBack, hair::kDarkBrown, Rgb(0x3c3f48), kWhiteShirt,
            N::Tie, Rgb(0x3fa36b), card::kMint, false),
       {D::Monocle, "单片眼镜会计",
        "透过单片眼镜审视每一分钱@报销单在他面前无所遁形@口头禅：这张发票不行"},
       {D::Moustache, "八字胡会计", "精心修剪的八字胡@和账本一样整整齐齐@月底结账时会翘起来"}});
  c.push_back({"chara04",
               "No.04 企划部",
               Make(F::Oval, skin::kLight, H::Long, hair::kBlack, Rgb(0xd8c3a0), kWhiteShirt,
                    N::Ribbon, Rgb(0x2aa3a3), card::kLavender, true),
               {D::HairBow, "蝴蝶结企划", "头上的大蝴蝶结@是接收灵感的天线@一天能想出一百个点子"},
               {D::Wink, "眨眼企划", "提案通过时会俏皮地眨眼@老板总是被她说服@特长：画大饼"}});
  // With OpenCollar no neckwear is drawn, so the black passed as tie colour is only a filler and
  // never shows.
  c.push_back({"chara05",
               "No.05 技术部",
               Make(F::Round, skin::kWarm, H::Spiky, hair::kDarkBrown, Rgb(0x6d7686), Rgb(0xe4e7ec),
                    N::OpenCollar, Rgb(0x000000), card::kAqua, false),
               {D::Headphones, "耳机工程师", "戴上耳机就进入写代码模式@请勿打扰@bug会自己跑来认错"},
               {D::Sleepy, "通宵工程师", "昨晚又通宵修bug@面试时差点睡着@但代码一次就编译通过"}});
  c.push_back(
      {"chara06",
       "No.06 设计部",
       Make(F::Heart, skin::kTan, H::Pixie, hair::kPink, Rgb(0xe0a93b), kWhiteShirt, N::OpenCollar,
            Rgb(0x000000), card::kCoral, true),
       {D::Earrings, "金耳环设计师", "大大的金色耳环@是她对配色的自信@作品集厚得像字典"},
       {D::StarClip, "星星发夹设计师", "星星发夹闪闪发亮@灵感来自夜空@口头禅：再改最后一版"}});
  // The Surprised variant changes three parts of the face together: taller eyes, raised brows and
  // an open mouth.
  c.push_back({"chara07",
               "No.07 广报部",
               Make(F::Round, skin::kFair, H::Ponytail, hair::kChestnut, Rgb(0xe8685a), kWhiteShirt,
                    N::Ribbon, Rgb(0x2e3f6e), card::kLemon, true),
               {D::Sunglasses, "墨镜公关", "戴着墨镜来面试@自带明星气场@闪光灯是她的老朋友"},
               {D::Surprised, "惊讶公关", "听到年终奖的数字时@忍不住张大了嘴@表情管理还需修炼"}});
  c.push_back(
      {"chara08",
       "No.08 总务部",
       Make(F::Square, skin::kTan, H::Buzz, hair::kBlack, Rgb(0x7a5a44), kWhiteShirt, N::Tie,
            Rgb(0x4f79c9), card::kCream, false),
       {D::Pencil, "耳夹铅笔的总务", "耳朵上永远夹着一支铅笔@办公用品库存了如指掌@回形针都有编号"},
       {D::Bandaid, "贴创可贴的总务",
        "修打印机时擦伤了脸@创可贴是勇气的勋章@公司里没有他修不好的东西"}});
  c.push_back(
      {"chara09",
       "No.09 法务部",
       Make(F::Oval, skin::kBrown, H::Bun, hair::kBlack, Rgb(0x2b2d3a), kWhiteShirt, N::Ribbon,
            Rgb(0xb0395e), card::kLavender, true),
       {D::Glasses, "眼镜律师", "厚厚的镜片后面@藏着过目不忘的记忆力@合同里的小字逃不过她"},
       {D::Badge, "金徽章律师", "胸前的金色徽章闪闪发光@辩论从未输过@连午饭吃什么都要据理力争"}});
  c.push_back(
      {"chara10",
       "No.10 研发部",
       Make(F::Round, skin::kDeep, H::Curly, hair::kDarkBrown, Rgb(0x30457a), kWhiteShirt, N::Tie,
            Rgb(0x66c26a), card::kMint, false),
       {D::Ahoge, "呆毛研究员", "头顶的呆毛随灵感摇摆@实验失败一百次依然乐观@梦想是拿诺贝尔奖"},
       {D::Mask, "口罩研究员", "从实验室出来忘了摘口罩@据说在研发新型咖啡@面试全程只露出眼睛"}});
  // Lashes are on for the base look, yet the HeartEyes variant shows none, because the eye drawing
  // leaves them out for that detail.
  c.push_back(
      {"chara11",
       "No.11 客服部",
       Make(F::Round, skin::kLight, H::TwinTails, hair::kBrown, Rgb(0x7fb2e6), kWhiteShirt,
            N::Ribbon, Rgb(0xff8fb1), card::kBlush, true),
       {D::Headphones, "耳麦客服", "戴上耳麦就元气满满@一天接听两百通电话@声音甜得像棉花糖"},
       {D::HeartEyes, "爱心眼客服", "对每位客户都充满爱@眼睛里会冒出爱心@投诉电话也能聊成朋友"}});
  // RedTie ignores the violet tie colour given here. It replaces the striped tie with a broader
  // dotted one, so the variant differs in shape as well as in colour.
  c.push_back(
      {"chara12",
       "No.12 市场部",
       Make(F::Oval, skin::kWarm, H::Pompadour, hair::kBlack, Rgb(0x2f8f8a), kWhiteShirt, N::Tie,
            Rgb(0x8a5cf0), card::kLemon, false),
       {D::RedTie, "红领带市场专员", "今天换上了幸运红领带@自信心瞬间翻倍@PPT做得比电影还精彩"},
       {D::Sunglasses, "墨镜市场专员", "墨镜是他的战斗装备@走路自带背景音乐@擅长把产品说成传奇"}});
  c.push_back({"chara13",
               "No.13 物流部",
               Make(F::Round, skin::kTan, H::Short, hair::kBrown, Rgb(0x6b7a3a), kWhiteShirt,
                    N::Tie, Rgb(0xef8a2f), card::kSky, false),
               {D::HardHat, "安全帽物流员",
                "巡查仓库时从不摘安全帽@安全第一是他的信条@能徒手举起两箱矿泉水"},
               {D::SweatDrop, "汗流浃背的物流员",
                "刚卸完一卡车货物@汗水顺着额头流下@面试前还帮保安搬了桌子"}});
  c.push_back(
      {"chara14",
       "No.14 采购部",
       Make(F::Heart, skin::kFair, H::Wavy, hair::kAuburn, Rgb(0x9a86c9), kWhiteShirt, N::Ribbon,
            Rgb(0xf2b33d), card::kMint, true),
       {D::Earrings, "耳环叮当的采购", "砍价时耳环叮当作响@供应商听到就发抖@能把价格砍到地板以下"},
       {D::Flower, "胸花采购", "胸前别着一朵小粉花@笑容可掬却寸步不让@口头禅：还能再便宜点吗？"}});
  c.push_back({"chara15",
               "No.15 秘书室",
               Make(F::Oval, skin::kLight, H::Bob, hair::kBlack, Rgb(0x2c3e66), kWhiteShirt,
                    N::Ribbon, Rgb(0x6ec1ff), card::kSky, true),
               {D::NameTag, "挂工牌的秘书", "工牌永远挂得端端正正@社长的日程全在她脑子里@准时到秒"},
               {D::ClosedEyes, "眯眼微笑的秘书",
                "眯眼微笑是她的招牌@再忙也从容不迫@其实正在心里排下周的会议"}});
  // The one entry that passes the last argument: the thin glasses belong to the base look, so they
  // stay on in the crowd picture and in both variants.
  c.push_back(
      {"chara16",
       "No.16 信息系统部",
       Make(F::Square, skin::kFair, H::SidePart, hair::kBlueBlack, Rgb(0x8a8f99), kBlueShirt,
            N::Tie, Rgb(0x2d3f73), card::kAqua, false, true),
       {D::CatEars, "猫耳网管", "服务器宕机时会戴上猫耳@据说这样修得更快@键盘缝里全是猫毛"},
       {D::Tongue, "吐舌头的网管", "修好电脑后得意地吐舌头@重启是万能的@密码请不要设成123456"}});
  // For a Bald head the grey colours only the patches at the sides, the brows and, in the first
  // variant, the beard.
  c.push_back(
      {"chara17",
       "No.17 品质管理部",
       Make(F::Round, skin::kLight, H::Bald, hair::kGrey, Rgb(0x5d5a66), kWhiteShirt, N::Tie,
            Rgb(0x3f6fd0), card::kCream, false),
       {D::Beard, "大胡子质检员", "浓密的胡子和他的标准一样严格@不合格品休想过关@人生目标是零缺陷"},
       {D::Glasses, "老花镜质检员", "戴上眼镜检查每一颗螺丝@一粒灰尘都逃不过@退休前不打算摘下来"}});
  // The same RedTie detail as on a tie wearer, but with a Ribbon it is drawn as a large dotted bow
  // with long tails.
  c.push_back({"chara18",
               "No.18 海外事业部",
               Make(F::Oval, skin::kFair, H::Wavy, hair::kBlonde, Rgb(0x2c3e66), kWhiteShirt,
                    N::Ribbon, Rgb(0xe8b13a), card::kCoral, true),
               {D::Beret, "贝雷帽海归", "戴着从巴黎带回来的贝雷帽@会说五国语言@时差从来不是问题"},
               {D::RedTie, "红丝带海归", "换上了红色丝带@代表对新事业的热情@护照已经盖满了印章"}});
  c.push_back(
      {"chara19",
       "No.19 经营企划室",
       Make(F::Heart, skin::kBrown, H::SidePart, hair::kBrown, Rgb(0x33384a), kWhiteShirt, N::Tie,
            Rgb(0xb8c2cc), card::kLavender, false),
       {D::Crown, "王冠企划", "头戴小王冠@目标是当上社长@五年计划已经写到了第五十年"},
       {D::Bowtie, "领结企划", "换上了优雅的领结@每次开会都像参加晚宴@PPT第一页永远是愿景"}});
  // The Tongue variant also closes one eye, so this entry needs no separate wink.
  c.push_back(
      {"chara20",
       "No.20 宣传部",
       Make(F::Round, skin::kDeep, H::Pixie, hair::kDarkBrown, Rgb(0xf2c14e), kWhiteShirt,
            N::Ribbon, Rgb(0x3f7be0), card::kSky, true),
       {D::HairBow, "大蝴蝶结宣传员",
        "头上的蝴蝶结比海报还醒目@走到哪里都是焦点@粉丝比公司官号还多"},
       {D::Tongue, "做鬼脸的宣传员", "拍宣传照时偷偷吐舌头@结果那张点赞最多@创意总是出人意料"}});
  // SlickBack adds combed strands in a darker shade of the hair colour, which is how they stay
  // visible on silver hair.
  c.push_back(
      {"chara21",
       "No.21 社长室",
       Make(F::Square, skin::kLight, H::SlickBack, hair::kSilver, Rgb(0x23232b), kWhiteShirt,
            N::Tie, Rgb(0xd6a93a), card::kLemon, false),
       {D::Hat, "礼帽室长", "戴着绅士礼帽来面试@举止优雅如老电影@据说是社长的老同学"},
       {D::PocketSquare, "口袋巾室长", "胸前露出金色口袋巾@细节决定成败@茶水温度必须刚刚好"}});
  c.push_back(
      {"chara22",
       "No.22 制造部",
       Make(F::Round, skin::kTan, H::Short, hair::kBlack, Rgb(0x3d6fb6), Rgb(0xe8ecf2),
            N::OpenCollar, Rgb(0x000000), card::kMint, false),
       {D::Moustache, "小胡子工匠",
        "车间里最老练的师傅@胡子是手艺人的骄傲@听声音就知道机器哪里坏了"},
       {D::Wink, "眨眼工匠", "做完零件时得意地眨眼@误差不超过0.01毫米@工具箱比衣柜还整齐"}});
  // HairStreak is clipped to the front hair, so the pink shows only where this style's fringe and
  // crown cover it.
  c.push_back({"chara23",
               "No.23 研究所",
               Make(F::Oval, skin::kLight, H::Ponytail, hair::kDarkBrown, Rgb(0xeef1f5), kBlueShirt,
                    N::Ribbon, Rgb(0x43b581), card::kAqua, true),
               {D::HairStreak, "挑染研究员",
                "做实验时把一缕头发染成了粉色@据说是试剂的副作用@论文比头发还多"},
               {D::ClosedEyes, "眯眼笑的研究员",
                "实验成功时笑得眯起了眼@显微镜下的世界她最懂@最爱速溶咖啡"}});
  c.push_back(
      {"chara24",
       "No.24 新人研修",
       Make(F::Round, skin::kFair, H::SidePart, hair::kBlack, Rgb(0x2a2c36), kWhiteShirt, N::Tie,
            Rgb(0x4f79c9), card::kCream, false),
       {D::RedTie, "红领带新人", "入职第一天特意系上红领带@紧张得同手同脚@自我介绍却背得滚瓜烂熟"},
       {D::Surprised, "吃惊的新人", "第一次看到工资条@惊讶得说不出话@原来还要扣社保"}});
  // The length of this list counts elsewhere: the generator expects three portraits per entry, 72
  // for the 24 here, and reports failure for any other number.
  return c;
}

}  // namespace

// Callers share one table and receive it by const reference, so neither order nor texts can change
// between the portrait writer and other users.
const std::vector<Applicant>& Cast() {
  // A function-local static is built on the first call and, since C++11, only once even with
  // several threads. The reference stays valid until the program ends.
  static const std::vector<Applicant> cast = Build();
  return cast;
}

}  // namespace assetgen
