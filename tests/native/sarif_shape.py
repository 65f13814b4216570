"""Reads vpcheck's SARIF output and checks the shape code-scanning services
read: SARIF 2.1.0, the rules with their ids, each result naming a listed rule,
its level, message, file and place. Then compares the results with the wanted
ones given as "ruleId,level,uri-suffix,line,column" arguments."""
import json
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    log = json.load(f)
assert log["version"] == "2.1.0", log.get("version")
assert "sarif-2.1.0" in log["$schema"], log.get("$schema")
assert len(log["runs"]) == 1, "one run"
run = log["runs"][0]
driver = run["tool"]["driver"]
assert driver["name"] == "vpcheck"
ids = [rule["id"] for rule in driver["rules"]]
assert len(ids) == len(set(ids)), "each rule once: %r" % ids
for rule in driver["rules"]:
    assert rule["shortDescription"]["text"], rule
got = []
for result in run["results"]:
    assert result["ruleId"] in ids, result
    assert ids[result["ruleIndex"]] == result["ruleId"], result
    assert result["level"] in ("error", "warning"), result
    assert result["message"]["text"], result
    assert all(ord(c) >= 0x20 for c in result["message"]["text"]), result
    place = result["locations"][0]["physicalLocation"]
    region = place["region"]
    assert region["startLine"] >= 1 and region["startColumn"] >= 1, result
    got.append("%s,%s,%s,%d,%d" % (result["ruleId"], result["level"], place["artifactLocation"]["uri"],
                                   region["startLine"], region["startColumn"]))
wanted = sys.argv[2:]
assert len(got) == len(wanted), "results %r, wanted %r" % (got, wanted)
for g, w in zip(got, wanted):
    rule, level, suffix, line, column = w.split(",")
    assert g.startswith(rule + "," + level + ",") and g.endswith(suffix + "," + line + "," + column), (g, w)
print("sarif ok: %d results" % len(got))
