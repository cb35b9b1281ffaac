#pragma once
// The administrator's settings of the dedicated server: the object behind the console
// object `sv`. It loads by running the settings file through the console and saves the
// same kind of file, one `sv.<key> <value>` line per setting.
#include <iosfwd>
#include <string>

#include "Game/Common/ConnectionType.h"

namespace kelo::ruv {

class ServerSettings {
public:
    static ServerSettings* instance();

    // Runs the settings file through the main console; false for an empty path or a
    // missing file.
    bool load();
    // Writes the file in one write (owner-only: it holds passwords); false for an empty
    // path, a file that cannot be opened or a short write.
    bool save();
    // The file's text. Lines whose value would not read back as one value are left out
    // (logged); the unquoted strings are quoted when they hold a blank.
    void save(std::ostream& out);

    // The settings file's path. A path named by the operator on the command line is read
    // and written where it is; one set later (sv.configFile) is written only inside the
    // working and mod directories.
    const std::string& getConfigFile() const { return configFile; }
    void setConfigFile(const std::string& path);
    void setConfigFileFromCommandLine(const std::string& path);

    // Refusing setters: empty on success, else the message (the value is kept).
    std::string setMaxPlayers(int n);
    std::string setPassword(const std::string& text);
    std::string setInternet(bool on);
    std::string setServerPort(int port);
    void setWelcomeMessage(const std::string& text);
    void setEndOfRoundDelay(int seconds);
    void setEndDelay(int seconds);
    void setAllowFreeCam(bool on);
    void setAllowNoseCam(bool on);
    void setHitIndicator(bool on);
    void setVotingEnabled(bool on);
    void setRadioSpamInterval(int value);
    void setRadioMaxSpamFlagCount(int value);
    void setRadioBlockedDurationTime(int value);
    void setRanked(bool on);

    // Plain reads of the settings whose writes go through a setter, and the writes that
    // need no more than one rule.
    bool getAllowFreeCam() const { return allowFreeCam; }
    bool getAllowNoseCam() const { return allowNoseCam; }
    bool getHitIndicator() const { return hitIndicator; }
    bool getVotingEnabled() const { return votingEnabled; }
    int getEndDelay() const { return endDelay; }
    int getEndOfRoundDelay() const { return endOfRoundDelay; }
    int getRadioSpamInterval() const { return radioSpamInterval; }
    int getRadioMaxSpamFlagCount() const { return radioMaxSpamFlagCount; }
    int getRadioBlockedDurationTime() const { return radioBlockedDurationTime; }
    int getDemoQuality() const { return demoQuality; }
    // Stored as 1 to 10.
    void setDemoQuality(int q) { demoQuality = q < 1 ? 1 : (q > 10 ? 10 : q); }
    // The stored switches; reading gives the computed ones below.
    void setUseGlobalRank(bool on) { useGlobalRank = on; }
    void setUseGlobalUnlocks(bool on) { useGlobalUnlocks = on; }

    bool getRanked() const;
    bool getUseGlobalUnlocks() const { return useGlobalUnlocks && internet; }
    bool getUseGlobalRank() const { return useGlobalRank && internet && !ranked; }
    // The time limit in effect, in seconds: capped at 720 (600 while an AI runs); 0 gives the cap.
    int getTimeLimit() const;

    // True while the game server's initialisation is complete (the guarded setters refuse).
    static bool isRunning();
    // Whether an AI instance exists; the AI connection installs the test.
    static void setAIPresentCheck(bool (*check)());
    static bool isAIPresent();

    // Fields, in declaration order (keys of the file and of `sv`).
    std::string configFile;
    std::string serverName;
    std::string password;
    bool internet = false;
    int bandwidthChoke = 0;
    ConnectionType maxConnectionType = CTLanT1;
    std::string welcomeMessage;
    std::string serverIP;
    int serverPort = 16567;
    bool votingEnabled = true;
    int voteTime = 60;
    int minPlayersForVoting = 2;
    bool voipEnabled = true;
    int voipQuality = 3;
    bool voipServerRemote = false;
    std::string voipServerRemoteIP;
    int voipServerPort = 55125;
    int voipZQClientPort = 55123;
    int voipZQServerPort = 55124;
    std::string voipSharedPassword;
    bool allowFreeCam = true;
    bool allowExternalViews = true;
    bool allowNoseCam = true;
    bool hitIndicator = true;
    int maxPlayers = 0;
    int numPlayersNeededToStart = 2;
    float notEnoughPlayersRestartDelay = 5.0f;
    int startDelay = 2;
    int endDelay = 10;
    float spawnTime = 5.0f;
    float manDownTime = 10.0f;
    int ticketRatio = 100;
    int roundsPerMap = 3;
    int timeLimit = 0;
    int scoreLimit = 0;
    int soldierFriendlyFire = 100;
    int vehicleFriendlyFire = 100;
    int soldierSplashFriendlyFire = 100;
    int vehicleSplashFriendlyFire = 100;
    bool tkPunishEnabled = false;
    int tkNumPunishToKick = 3;
    bool tkPunishByDefault = true;
    std::string interfaceIP;
    int gameSpyPort = 29900;
    bool allowNATNegotiation = false;
    bool autoRecord = false;
    std::string demoIndexURL;
    std::string demoDownloadURL;
    std::string autoDemoHook;
    int demoQuality = 1;
    std::string adminScript;
    float timeBeforeRestartMap = 30.0f;
    bool autoBalanceTeam = false;
    float teamRatioPercent = 100.0f;
    std::string sponsorText;
    std::string sponsorLogoURL;
    std::string communityLogoURL;
    int radioSpamInterval = 6;
    int radioMaxSpamFlagCount = 6;
    int radioBlockedDurationTime = 30;
    bool ranked = false;
    bool useGlobalRank = true;
    bool useGlobalUnlocks = true;
    int endOfRoundDelay = 15;

    // Whether configFile is the operator's (from the command line).
    bool configFileFromOperator = false;

    ServerSettings();

private:
    ServerSettings(const ServerSettings&) = delete;
    ServerSettings& operator=(const ServerSettings&) = delete;
};

extern ServerSettings* serverSettings;

// True when a text cannot be written as one value of a console line: a double quote, a
// control character (line breaks included) or a '>' that would read as a redirection.
bool isUnsafeConsoleValue(const std::string& text);

// Writes text to a settings file in one write: through the file manager (whose write
// containment holds) or, for the operator's own path, directly where it names. The file
// is created owner-only when ownerOnly is set. False when not all bytes were written.
bool writeSettingsFile(const std::string& path, bool operatorPath, const std::string& text, bool ownerOnly);

} // namespace kelo::ruv
