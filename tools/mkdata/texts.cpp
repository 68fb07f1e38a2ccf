// The text files: the English language file, the help topics of the scrolls, the loading
// screen's tips and the cinema subtitles. ASCII with LF line ends.
#include "mkdata.h"

namespace {

// Keys that are not English texts get their wording here; a few English texts that name
// services this game does not use are reworded. The keys stay as the code writes them.
const char kLanguage[] = R"(# Velmora: English interface text. KEY=VALUE; the key is the text as the code writes it.
SpaceToContinue=Press SPACE to continue
locked scene=LOCKED SCENE
secret game=SECRET GAME
lo-res film=Loading the film...
intro film=Loading the intro film...
full-res film=Loading the full film...
Downloading Audio from Steam...=Loading the sound...
hires video not yet downloaded from steam=
<STEAM SUPPORT=<PLATFORM SUPPORT
STEAM SUPPORT=PLATFORM SUPPORT
WINDOWS XP USERS CAN USE MULTIPLE MICE - CLICK TO JOIN IN!=EVERY PLAYER CAN USE A MOUSE OF THEIR OWN - CLICK TO JOIN IN!
are you sure you want to quit? (press ESCAPE key to confirm)=are you sure you want to quit? (press ESCAPE key to confirm)
Welcome to=Welcome to
Velmora=Velmora
The Master has some=The Master has some
wisdom for you...=wisdom for you...
credits1=Oren Valdis
credits2=Tomas Quill
credits3=Bram Okoye
credits4=Lina Sorel
credits5=Kade Marrow
credits6=Pip Hollan
credits7=Gus Brannock
credits8=Rafe Tindle
credits9=Mika Sato-Reyes
credits10=Jory Pell
credits11=Ada Wren
credits12=Noel Farris
credits13=Sunny Castell
credits14=Ivo Marsh
credits15=Della Crane
credits16=Teo Bright
credits17=Nils Amber
credits18=Rosa Kettle
credits19=Hugh Lorne
credits20=Wendy Fable
credits21=Ike Tamsin
credits22=Zora Flint
credits23=Ezra Vail
credits24=Maren Holt
credits25=Ezra Vail
credits26=Ezra Vail
credits27=Cato Rimmel
credits28=Juno Aster
credits29=Ezra Vail
credits30=Lio Brack
credits31=Ezra Vail
credits32=Fen Oakes
credits33=Perrin Dale
credits34=Mabel Stroud
credits35=Orla Finch
credits36=Abe Corwin
credits37=Bea Lumley
credits38=Cy Darrow
credits39=Dot Fenwick
credits40=Eli Garside
credits41=Faye Hobb
credits42=Gil Ives
credits43=Hana Jessop
credits44=Ira Kemble
credits45=Jude Larkin
credits46=Kit Mallory
credits47=Lou Nash
credits48=Max Orrin
credits49=Nell Pask
credits50=Oz Quarry
credits51=Pia Rudd
credits52=Quin Selby
credits53=Ria Thorne
credits54=Sol Upton
credits55=Tess Vance
credits56=Uma Wyle
credits57=Vic Yarrow
credits58="THE MOUNTAIN SPRING"
credits59=performed by THE PAPER LANTERNS
credits60=Dev Rowan
credits61=Ash Kirby
credits62=Cleo Marlow
credits63=VELMORA IS A WORK OF FICTION.
credits64=ANY LIKENESS TO REAL DOJOS IS A COINCIDENCE.
credits65=NO NINJAS WERE HARMED IN THE MAKING OF THIS GAME.
credits66=THE TROLL WAS PAID HIS TOLL IN FULL.
credits67=everyone who tested the early builds
credits68=our families, for their patience
credits69=the tea shop on the corner
credits70=the physics that never quite behaved
credits71=every player who drew a skin
credits72=the folk musicians of the valley
credits73=the volunteers of the sound sessions
credits74=the friends who lent us their mice
credits75=the people who wrote to us
credits76=the night owls of the dojo server
credits77=you, for playing
credits78=www.velmora.example
)";

// Topic number, '/', one line. Each topic tells the mechanic of the place its scroll stands.
const char kHelp[] = R"(1/Your chi is your inner power.
1/Move the mouse cursor in small circles to power it up.
1/A glowing body means a strong chi.
2/Hold the left mouse button to grab the limb nearest the cursor.
2/Drag a foot forward and set it down to take a step.
2/Big strides cover the ground quickly.
3/Grab a hand and pull it along the ground to drag yourself.
3/Pulling low to the ground is faster than walking.
6/Swing a limb quickly to strike with it.
6/The faster the swing, the harder the hit.
6/Press the right button during a swing for a chi strike.
7/Every strike uses one attack pip.
7/Power up your chi to fill the pips again.
8/Mushrooms give you the power to fly.
8/Grab a limb and eat a mushroom by bringing it to your head.
9/While mushroom power lasts, drag yourself into the air.
9/The more mushrooms you eat, the longer you fly.
10/Sprint: wait for the starting shot, then run to the line.
10/Setting off before the shot is a false start.
11/Long jump: run up fast and leave the ground before the line.
11/Stepping over the line is a foul.
12/Swing your arms as you take off to jump further.
12/Land with your feet forward.
13/Double click a scroll like this one to read its advice.
13/Click once to close it again.
14/High jump: run at the bar and fling yourself over it.
14/Power up your chi to jump higher.
15/Throwing: pick up the rock and swing it round.
15/Let go of the button to throw it as far as you can.
15/Throw before the clock runs out.
16/Kicking: run at the ball and swing a leg through it.
16/A long, fast swing sends it furthest.
17/Wasps guard their nest. Knock it down to be rid of them.
17/Mind the stings: each one costs you health.
18/Stars hang high in the sky. Fly up and touch them.
18/Each star you catch adds to your score.
19/Grab your weapon's handle and swing it round.
19/A weapon hits harder than a fist but is slower to aim.
20/Ninjas attack in pairs. Keep moving.
20/Strike them while they recover from their own blows.
21/Look out for secrets hidden around the level.
21/A flashing star marks a secret waiting to be found.
22/Put your feet together and sit down to meditate.
22/Power your chi while sitting to restore your health.
23/Stay still while you meditate.
23/Any blow breaks your concentration.
24/Butterflies give you their powers.
24/Catch one and take the butterfly pose to use it.
25/Flame power: strike to send out a fireball.
25/Fire burns wasps' nests from afar.
26/Lightning power: strike to call down a bolt.
26/Lightning reaches nests high above you.
27/Burn every wasps' nest to clear the scene.
27/Nests far away need a long flight.
28/Catch the falling fruit before it hits the ground.
28/Pots and bombs fall too: keep clear of them.
29/Ninjas arrive in waves. Beat each wave to move on.
29/Your health comes back between waves.
30/Soccer: get the ball into the other team's goal.
30/Kick it with your feet or head it.
31/Your team mates play on their own.
31/Pass to them when the way is blocked.
32/High above the dojo there is more to find.
32/Fly up with mushroom power to look around.
33/The egg nest holds a secret.
33/Reach it to find what it hides.
)";

// Two lines a tip.
const char kTips[] = R"(Power up your chi
by moving your mouse in circles.
Grab a foot and put it down firmly
to take a big stride.
Pull yourself along by a hand:
it is faster close to the ground.
A fast swing of a limb
hits much harder than a slow one.
Press the right button mid-swing
to turn a strike into a chi strike.
Eat mushrooms to fly:
bring one to your head with a hand.
Butterflies lend you their powers.
Take the butterfly pose to use them.
Double click the scrolls
in the world for advice.
Sit with your feet together
and power your chi to heal.
Look for flashing stars:
they mark the scenes with secrets.
Weapons fall from pots.
Break a pot to see what it holds.
Every player can have a mouse.
Click with a new mouse to join in.
Hold Ctrl to switch between
the automatic and manual camera.
Home and End change
the mouse sensitivity.
Throw your opponent by grabbing
a limb and flinging it away.
The dojo lets up to eight
machines play together.
Record a movie of your fight
and watch it again with subtitles.
Make your own fighter
in the character editor.
Bonus points come quickly
to those who learn quickly.
Finish the story
to see the whole film.
)";

// start/duration (in two-frame units)/speaker/text. Every line starts inside a stretch of the
// film that has its sound, so the cut-scene player shows it with that stretch.
const char kScript[] = R"(640/60/ZEM/The valley is quiet this morning.
770/60/ZEM/A new disciple has come to the dojo.
880/40/FAT/Another one? He looks hungry.
1000/60/HAJ/Master, where is Vori Didu?
1120/60/ZEM/She went to the mountain spring at dawn.
1300/45/MNG/Help! They are taking me away!
1500/60/HAJ/That was her voice!
1700/60/ZEM/Vori Mong has taken her. We must go after her.
2000/60/ZEM/First you must learn to fly.
2400/60/TRL/Nobody crosses my bridge!
2600/60/HAJ/Let me pass, troll.
2900/60/TRL/Pay the toll or swim.
3300/60/ZEM/Show him what you have learned.
3700/60/FAT/The forest is full of ninjas.
3900/50/NJA/You will go no further.
4200/60/HAJ/Stand aside!
4600/60/NJA/There are more of us than you think.
5200/60/ZEM/Keep your chi strong and your feet light.
6000/60/NJA/Attack!
6300/60/ROT/So you are the Master's new pupil.
6800/60/ROT/I taught your master everything he knows.
7500/60/ZEM/Ro Tan Vad. I hoped never to see you again.
8300/60/ROT/Let the pupil fight for his teacher.
9300/60/HAJ/I am ready.
9800/60/ZEM/You are hurt. Sit and rest.
10400/60/ZEM/Breathe slowly. Let the chi return.
11200/60/HAJ/I feel stronger already.
11600/60/ZEM/The path through the forest lies ahead.
11900/60/FAT/Watch out for the wasps.
12300/60/HAJ/The trees are moving.
12800/60/ZEM/These are the seven chakras.
13500/60/ZEM/Each gate tests a part of you.
14400/60/HAJ/I can see the mountain from here.
15300/60/ZEM/Go on alone. I will wait here.
15800/60/MNG/You came for me!
16300/60/TRL/Remember me? I want my toll.
17000/60/HAJ/Not again!
17800/60/TRL/This time I brought my friends.
18200/60/ZAZ/Who dares to wake Zaz Bul Zuz?
18400/40/HAJ/I have come for Vori Didu.
18700/60/ZAZ/Then you must face me.
19500/60/ZAZ/Your master once stood where you stand.
20500/60/HAJ/And he won. So will I.
21300/60/ZAZ/Enough! Show me your power.
21900/60/MNG/You did it!
22400/60/HAJ/Let us go home.
23000/60/ZEM/Welcome back, both of you.
23800/60/FAT/Is it time to eat yet?
24600/60/ZEM/You have learned well, disciple.
25400/60/ZEM/But there is always more to learn.
)";

}  // namespace

// Gives other code the subtitle script without reading script.txt back. The pointer is to the same
// constant that the job below writes out, so an edit to kScript reaches both the file and the
// callers, and the two cannot drift apart. The text has static storage and ends in a NUL: it stays
// valid for the whole run, needs no job to have run first, and must be neither freed nor written
// to. A caller gets the raw lines and has to split them itself.
const char* texts_script() { return kScript; }

// Registers the work and leaves the writing to the job, so a return from here does not by itself
// mean that the files exist. The texts go out exactly as they stand in the raw literals above:
// each begins right after the opening bracket, so there is no blank first line, and each closes on
// a line of its own, so the last entry also ends in LF. Inside a raw literal a backslash or a
// quote is plain text, as the quoted song title in credits58 shows, but a closing bracket followed
// directly by a double quote would end the literal early.
void texts_add_jobs() {
  // The lambda captures nothing and reads only constants with static storage, so it stays valid
  // however long after this function returns it is run. All four writes share one job and
  // therefore happen one after another in this order, though none of them uses the result of an
  // earlier one.
  jobs_add([] {
    // Each entry has exactly one equals sign, with the key before it and the wording after it.
    // Keys are program text, so their case, spaces and dots must stay as they are: "lo-res film"
    // is a key, and "Loading the film..." is what it stands for. Change only the right-hand side
    // when rewording. An empty right-hand side is deliberate in the entry about the hires video,
    // which has no wording at all. The credits keys run from 1 to 78 without a gap, and the same
    // value may appear under several of them.
    tree_write_text("gametext_english.txt", kLanguage);
    // The number before the slash ties a line to its topic, and the lines of one topic stand
    // together in reading order, two or three to a topic. Topic 1, for example, has three lines
    // and topic 3 has two. The numbers are identifiers and not a running count: they go from 3
    // straight to 6, so closing that gap would move every later topic to a different number and
    // part the advice from the place it describes.
    tree_write_text("Help_Text.txt", kHelp);
    tree_write_text("tip_of_the_day.txt", kTips);
    // Times count units of two frames. The first line, 640/60, starts at frame 1280 and lasts 120
    // frames, to frame 1400; the next starts at 770, which is frame 1540. Starts rise all the way
    // down and each line ends before the next begins. The tightest spot is 770 + 60 = 830 against
    // a start of 880, which leaves 50 units, or 100 frames. Check both neighbours when moving or
    // lengthening a line. No spoken text contains a slash, so the fields split cleanly.
    tree_write_text("script.txt", kScript);
  });
}
